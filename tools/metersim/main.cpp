// metersim: plays the instrument on a pseudo-terminal so the program can be tried without one.
//   metersim --com N [--model NAME] [--demo | --records FILE] [--erase-seconds S] [--busy-window S]
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "metersim/demo_records.h"
#include "metersim/port_entry.h"
#include "metersim/pty_port.h"
#include "metersim/record_file.h"
#include "metersim/simulator.h"

namespace {

using namespace sq::metersim;

// Self-pipe for signals. The handler writes one byte to the write end [1], and a QSocketNotifier
// in the event loop watches the read end [0]. Both stay -1 until quitOnSignals creates the pipe.
int g_signalPipe[2] = {-1, -1};

// This runs in signal context, so it only calls write(2), which is async-signal-safe. The byte's
// value does not matter, and the returned count is discarded.
void onSignal(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM end the event loop, so the entry is removed on the way out.
void quitOnSignals(QCoreApplication& app, QSocketNotifier*& notifier) {
    // If the pipe cannot be made, no handler is installed. A signal then keeps its default action
    // and ends the process without reaching releasePortEntry.
    if (pipe(g_signalPipe) != 0) return;
    notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The struct is value-initialised, so the mask is empty and no flags are set. SIGHUP is routed
    // to quit as well, not only the two signals named above.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// Builds one log line: the time padded to 10 characters with 3 decimals, the name, each field as
// key=value, any text in quotes, and the outcome in brackets unless it is Answered. For example, a
// time of 12.3456 prints as "    12.346".
std::string describe(const LoggedRequest& r) {
    std::ostringstream out;
    char time[32];
    std::snprintf(time, sizeof time, "%10.3f", r.time);
    out << time << "  " << r.name;
    for (const auto& [key, value] : r.fields) out << ' ' << key << '=' << value;
    if (!r.text.empty()) out << " \"" << r.text << '"';
    if (r.outcome != Outcome::Answered) out << "  [" << outcomeName(r.outcome) << ']';
    return out.str();
}

// These defaults stand unless parseOptions overwrites them from given options. com stays 0 until
// it is parsed. baud is in bits per second, and 0 turns pacing off.
struct Options {
    int com = 0;
    std::string model;
    bool demo = false;
    std::string recordsFile;
    std::string saveDemo;
    double eraseSeconds = 3.0;
    double latency = 0.005;
    double busyWindow = 0.020;
    double baud = 57600;
    bool quiet = false;
};

// Reads the option `name`, where it is given, as a number of seconds, 0 or more; false, saying so,
// where it is not one.
bool readSeconds(const QCommandLineParser& p, const QString& name, double& seconds) {
    // An absent option keeps the caller's default and counts as success. A value that parses but
    // is negative, such as "-1", is refused like a non-number.
    if (!p.isSet(name)) return true;
    bool ok = false;
    seconds = p.value(name).toDouble(&ok);
    if (ok && seconds >= 0) return true;
    std::cerr << "metersim: --" << name.toStdString() << " takes a number of seconds\n";
    return false;
}

bool parseOptions(QCoreApplication& app, Options& o) {
    QCommandLineParser p;
    p.setApplicationDescription(
        "Plays the noise dose meter on a pseudo-terminal that the program opens as COM N.");
    p.addHelpOption();
    p.addOptions({
        {"com", "COM number the program will use (1 to 256).", "N"},
        {"model", "Model name the instrument reports (default VOK-LSR20).", "NAME"},
        {"demo", "Store the demo records (35, 480 and 10,000 points)."},
        {"records", "Store the records of a JSON records file.", "FILE"},
        {"save-demo", "Write the demo records as a records file and exit.", "FILE"},
        {"erase-seconds", "How long clearing the memory takes (default 3).", "S"},
        {"latency", "Seconds before each reply (default 0.005).", "S"},
        {"busy-window",
         "Seconds after a list answer in which a repeated list request is ignored; 0 answers every "
         "request (default 0.02).",
         "S"},
        {"baud", "Pace replies like a line of this speed; 0 sends them at once (default 57600).", "N"},
        {"quiet", "Do not print the requests."},
    });
    // QCommandLineParser::process deals with --help and with unknown options itself, and exits the
    // process in both cases.
    p.process(app);
    o.saveDemo = p.value("save-demo").toStdString();
    // --save-demo bypasses every other check, so --com is not required with it.
    if (!o.saveDemo.empty()) return true;
    bool ok = false;
    o.com = p.value("com").toInt(&ok);
    // When --com is absent, its value is empty and toInt clears ok, so a missing value and an
    // out-of-range value both end up here.
    if (!ok || o.com < 1 || o.com > 256) {
        std::cerr << "metersim: --com N with N from 1 to 256 is required\n";
        return false;
    }
    o.model = p.isSet("model") ? p.value("model").toStdString() : "VOK-LSR20";
    o.demo = p.isSet("demo");
    o.recordsFile = p.value("records").toStdString();
    if (o.demo && !o.recordsFile.empty()) {
        std::cerr << "metersim: --demo and --records exclude each other\n";
        return false;
    }
    if (!readSeconds(p, "erase-seconds", o.eraseSeconds) || !readSeconds(p, "latency", o.latency) ||
        !readSeconds(p, "busy-window", o.busyWindow))
        return false;
    // ok still holds the result of the --com parse. The repeated isSet test makes the check below
    // apply only when --baud was actually given.
    if (p.isSet("baud")) o.baud = p.value("baud").toDouble(&ok);
    if (p.isSet("baud") && (!ok || o.baud < 0)) {
        std::cerr << "metersim: --baud takes a line speed in bits per second\n";
        return false;
    }
    o.quiet = p.isSet("quiet");
    return true;
}

// parseOptions has already made --demo and --records exclusive, so at most one source fills the
// vector. If the file fails to load, no record is added.
bool loadRecords(const Options& o, Simulator& sim) {
    std::vector<StoredRecord> records;
    if (o.demo) records = demoRecords();
    if (!o.recordsFile.empty()) {
        std::string error;
        if (!loadRecordsFile(o.recordsFile, records, error)) {
            std::cerr << "metersim: " << error << '\n';
            return false;
        }
    }
    for (auto& r : records) {
        // addRecord returns a negative value once the memory is full. The loop stops at the first
        // refusal, so the warning prints once and every later record is dropped, yet loading still
        // counts as success.
        if (sim.addRecord(std::move(r)) < 0) {
            std::cerr << "metersim: the memory holds at most 255 records; the rest are left out\n";
            break;
        }
    }
    return true;
}

}  // namespace

// Exits with 2 for bad options, and with 1 when records, the pty or the port entry fail. Otherwise
// it returns the event loop's code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("metersim");
    Options o;
    if (!parseOptions(app, o)) return 2;
    if (!o.saveDemo.empty()) {
        bool saved = saveRecordsFile(o.saveDemo, demoRecords());
        std::cout << (saved ? "metersim: wrote the demo records to " : "metersim: cannot write ")
                  << o.saveDemo << '\n';
        return saved ? 0 : 1;
    }

    // All settings are applied before any byte can arrive, because input is only wired up after
    // the pty opens.
    Simulator sim;
    sim.setModel(o.model);
    sim.setEraseSeconds(o.eraseSeconds);
    sim.setLatency(o.latency);
    sim.setBusyWindow(o.busyWindow);
    sim.setBaudRate(o.baud);
    if (!loadRecords(o, sim)) return 1;

    PtyPort pty;
    std::string message;
    if (!pty.open(message)) {
        std::cerr << "metersim: " << message << '\n';
        return 1;
    }
    // Replies go to the pty and the program's bytes feed the simulator. Both lambdas capture by
    // reference, which depends on pty and sim living until main returns.
    sim.setOutput([&pty](const Bytes& b) { pty.write(b); });
    pty.setOnBytes([&sim](const uint8_t* p, size_t n) { sim.receive(p, n); });
    // The entry is claimed only once the slave path exists. Whatever claimPortEntry leaves in
    // message on success is printed in the banner below.
    if (!claimPortEntry(o.com, pty.slavePath(), message)) {
        std::cerr << "metersim: " << message << '\n';
        return 1;
    }
    QSocketNotifier* signalNotifier = nullptr;
    // Handlers are installed after the entry is claimed. From here on, a signal goes through
    // quit() to releasePortEntry.
    quitOnSignals(app, signalNotifier);

    std::cout << "metersim: COM" << o.com << " is " << pty.slavePath() << " (process " << getpid() << "); "
              << message << "\nmetersim: model \"" << o.model << "\", " << sim.recordCount()
              << " stored record(s); "
              << "stop with Ctrl+C" << std::endl;
    if (!o.quiet) {
        // The observer and the peer callback are only set when printing is wanted. std::endl
        // flushes each line, so the output appears at once even through a pipe.
        sim.setRequestObserver([](const LoggedRequest& r) { std::cout << describe(r) << std::endl; });
        pty.setOnPeer([](bool open) {
            std::cout << (open ? "metersim: the port was opened" : "metersim: the port was closed")
                      << std::endl;
        });
    }
    // Control returns here after quit(), whether it came from a signal or not. The entry is
    // removed on every return from the loop.
    int rc = app.exec();
    releasePortEntry(o.com);
    std::cout << "metersim: removed the entry for COM" << o.com << std::endl;
    return rc;
}
