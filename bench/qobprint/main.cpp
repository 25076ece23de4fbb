// qobprint: prints one text file through QOB's print engine and Qt printer device, for the
// printing benchmark. Runs on Qt's offscreen platform.
//
//   qobprint FILE OUT.pdf [--points N] [--face NAME] [--margin N] [--tabs N] [--paper NAME]
//            [--queue NAME]
//
// Without --queue the job goes to the PDF file queue, written to OUT.pdf. Ends with 0 when the
// job printed, 1 when it failed (the message on standard error), 2 for bad arguments.
#include "gui/printers.h"
#include "platform/dos_path.h"
#include "system/message_service.h"
#include "tools/print_engine.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class StderrMessages : public qob::MessageService {
public:
    qob::MessageButton Show(const qob::MessageBox& box) override {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        return qob::MessageButton::Ok;
    }
    void Beep(int, int) override {}
};

int Usage() {
    std::fprintf(stderr, "usage: qobprint FILE OUT.pdf [--points N] [--face NAME] [--margin N] "
                         "[--tabs N] [--paper NAME] [--queue NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc < 3) return Usage();
    qob::PrintRequest request;
    request.mode = qob::kPrintFileMode;
    request.queueName = qob::kPdfQueueName;
    request.pdfFileName = argv[2];
    request.faceName = "Courier";
    request.pointSize = 10;
    request.tabExpansion = 8;
    request.heading = "QOB V7.5a Output Print";
    request.pageSetup.set = true;
    request.pageSetup.pageSizeId = "A4";
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--points")
            request.pointSize = std::atoi(argv[i + 1]);
        else if (option == "--face")
            request.faceName = argv[i + 1];
        else if (option == "--margin")
            request.leftMargin = std::atoi(argv[i + 1]);
        else if (option == "--tabs")
            request.tabExpansion = std::atoi(argv[i + 1]);
        else if (option == "--paper")
            request.pageSetup.pageSizeId = argv[i + 1];
        else if (option == "--queue")
            request.queueName = argv[i + 1];
        else
            return Usage();
    }
    char* host = realpath(argv[1], nullptr);
    if (!host) {
        std::fprintf(stderr, "qobprint: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    const auto dos = qob::platform::HostToDosPath(host);
    std::free(host);
    if (!dos) {
        std::fprintf(stderr, "qobprint: %s has no DOS path\n", argv[1]);
        return 2;
    }
    request.documentName = *dos;
    StderrMessages messages;
    return qob::RunPrintRequest(request, {messages, qob::QtPrintDevices()}) == 0 ? 0 : 1;
}
