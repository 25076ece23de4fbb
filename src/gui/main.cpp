// The qob program: hands over to the application shell's start-up.
#include "shell/ui/program_start.h"

int main(int argc, char* argv[]) {
    return qob::RunProgram(argc, argv);
}
