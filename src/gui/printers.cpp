// The printer queues: CUPS through QPrinterInfo, the PDF file queue, and the spooler's
// reachability.
#include "gui/printers.h"

#include "gui/main_thread_call.h"
#include "gui/qt_print_device.h"

#include <QPrinterInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qob {
namespace {

// Runs fn on the main thread when there is one to run it, else here: Qt's printer support is
// set up and asked on the thread that owns the application.
template <class T> T OnMainThread(const std::function<T()>& fn) {
    if (!IsMainThread()) {
        if (std::optional<T> result = CallOnMainThread(fn)) return *result;
    }
    return fn();
}

// The ServerName of a client.conf, empty when it has none.
std::string ServerNameIn(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // The first line that carries a value wins. A file that cannot be opened yields no lines, so
    // it counts as one without the entry.
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 10, "ServerName") != 0) continue;
        std::size_t value = line.find_first_not_of(" \t", start + 10);
        // A blank must follow the keyword: for "ServerNames x" the search stops at once, at start
        // + 10, and the line is passed over, as is a bare "ServerName".
        if (value == std::string::npos || value == start + 10) continue;
        std::string name = line.substr(value);
        // Drops trailing blanks and the carriage return of a file with CRLF line ends.
        name.erase(name.find_last_not_of(" \t\r") + 1);
        return name;
    }
    return {};
}

// Waits at most timeoutMs for a non-blocking connect to finish.
bool Connects(int fd, const sockaddr* address, socklen_t length, int timeoutMs) {
    if (connect(fd, address, length) == 0) return true;
    // Only a connect still in progress is worth waiting for; other errors are final.
    if (errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    // poll gives 0 on a timeout and -1 on an error, and both count as no connection.
    if (poll(&p, 1, timeoutMs) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also becomes writable when its connect has failed, so SO_ERROR has the last word.
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool UnixSocketAccepts(const std::string& path) {
    sockaddr_un address{};
    // The path must leave room for the terminating zero, which address{} has already put there;
    // copy() adds none.
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = Connects(fd, reinterpret_cast<sockaddr*>(&address), sizeof address, 2000);
    close(fd);
    return ok;
}

// Takes a host, host:port, [v6 address] or [v6 address]:port. The port is 631 unless IPP_PORT or
// the name itself gives another.
bool TcpServerAccepts(std::string server) {
    std::string port = "631";
    if (const char* ipp = std::getenv("IPP_PORT"); ipp && *ipp) port = ipp;
    if (!server.empty() && server.front() == '[') { // [v6 address]:port
        const std::size_t close = server.find(']');
        if (close == std::string::npos) return false;
        // "[::1]:8631" gives port 8631 and then server "::1"; the port is cut out first because
        // the next step overwrites server.
        if (close + 1 < server.size() && server[close + 1] == ':') port = server.substr(close + 2);
        server = server.substr(1, close - 1);
    } else if (const std::size_t colon = server.rfind(':');
               colon != std::string::npos && server.find(':') == colon) {
        // Only a name with exactly one colon is split, as "host:8631" is. A bare "::1" has
        // several, so it stays whole and keeps the port chosen above.
        port = server.substr(colon + 1);
        server.resize(colon);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(server.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    // Tries the host's addresses in turn until one accepts. The two seconds count for each
    // address, so a silent host with several can take a multiple of that.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        ok = Connects(fd, a->ai_addr, a->ai_addrlen, 2000);
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

} // namespace

bool SpoolerRunning() {
    std::string server;
    if (const char* env = std::getenv("CUPS_SERVER"); env && *env) server = env;
    // Each source is read only while the earlier ones gave nothing.
    if (server.empty()) {
        if (const char* home = std::getenv("HOME"); home && *home)
            server = ServerNameIn(std::string(home) + "/.cups/client.conf");
    }
    if (server.empty()) server = ServerNameIn("/etc/cups/client.conf");
    // The local sockets and localhost are tried only when no server is named; a named server that
    // does not answer is not replaced by them.
    if (server.empty()) {
        if (UnixSocketAccepts("/run/cups/cups.sock") ||
            UnixSocketAccepts("/var/run/cups/cups.sock"))
            return true;
        return TcpServerAccepts("localhost");
    }
    // A name that begins with a slash is the path of a local socket, not a host.
    if (server.front() == '/') return UnixSocketAccepts(server);
    return TcpServerAccepts(server);
}

std::vector<PrinterQueue> ListPrinterQueues(platform::ReturnCode* rc) {
    std::vector<PrinterQueue> queues;
    // Asked once, so that rc and the list agree about the spooler.
    const bool spooler = SpoolerRunning();
    if (rc) *rc = spooler ? 0 : 2161;
    if (spooler) {
        queues = OnMainThread<std::vector<PrinterQueue>>([] {
            std::vector<PrinterQueue> found;
            const QString defaultName = QPrinterInfo::defaultPrinterName();
            for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
                PrinterQueue queue;
                queue.name = info.printerName().toStdString();
                // A queue without a description is shown by its name.
                queue.description =
                    info.description().isEmpty() ? queue.name : info.description().toStdString();
                queue.isDefault = info.printerName() == defaultName;
                found.push_back(std::move(queue));
            }
            return found;
        });
    }
    // Added whether or not the spooler runs, so the list always has at least this entry.
    PrinterQueue pdf;
    pdf.name = kPdfQueueName;
    pdf.description = kPdfQueueName;
    pdf.pdfFile = true;
    queues.push_back(std::move(pdf));
    return queues;
}

std::string DefaultPrinterQueue(platform::ReturnCode& rc) {
    rc = 0;
    // Checked first, so that an empty name with rc 0 can mean a running spooler without a default
    // queue.
    if (!SpoolerRunning()) {
        rc = 2161;
        return {};
    }
    return OnMainThread<std::string>(
        [] { return QPrinterInfo::defaultPrinterName().toStdString(); });
}

std::string DefaultPdfFileName() {
    // An unset or empty HOME puts the file in /tmp.
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/qob-print.pdf";
}

PrintDeviceFactory QtPrintDevices() {
    return []() -> std::unique_ptr<PrintDevice> { return std::make_unique<QtPrintDevice>(); };
}

} // namespace qob
