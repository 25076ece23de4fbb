// The qob program: reads its command line, then hands over to the application shell's start-up.
#include <QGuiApplication>

#include <iostream>

#include "app/command_line.h"
#include "shell/ui/program_start.h"

int main(int argc, char* argv[]) {
    if (std::optional<int> code = qob::HandleCommandLine(argc, argv, std::cout, std::cerr))
        return *code;
    // Ties the windows to the installed desktop entry (qob.desktop).
    QGuiApplication::setDesktopFileName("qob");
    return qob::RunProgram(argc, argv);
}
