/*
 * Starts the simulator: parses the command line into a SimConfig, optionally opens a replay
 * recording whose chip then replaces the configured one, builds a CommandProcessor from that
 * config and serves it through a SimServer until the Qt event loop returns. A malformed command
 * line or a recording that cannot be opened exits with code 2, and a failed listen exits with 1. A
 * configured connection refusal is handed to the server once and then cleared in the processor's
 * fault state.
 */
#include "sim/CommandProcessor.h"
#include "sim/SimOptions.h"
#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    SimConfig config;
    QString message;
    bool exitNow = false;
    // A false return means a malformed command line; a true return can still set exitNow, with
    // message holding text for stdout instead of a running simulator.
    if (!SimOptions::parse(application.arguments(), &config, &message, &exitNow)) {
        std::fprintf(stderr, "zmu-sim: %s\nTry zmu-sim --help.\n", qPrintable(message));
        return 2;
    }
    if (exitNow) {
        std::fputs(qPrintable(message), stdout);
        return 0;
    }

    if (config.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("zmusim.commands.debug=true"));
    // A recording is opened before anything listens: one that cannot be served ends the
    // simulator as an option error does.
    std::unique_ptr<ReplaySession> replay;
    if (!config.replayIndex.isEmpty()) {
        replay = std::make_unique<ReplaySession>();
        QString error;
        // A chip given on the command line is passed on, otherwise null; either way config.chip is
        // then overwritten with the recording's chip.
        if (!replay->open(config.replayIndex, config.chipGiven ? &config.chip : nullptr, config.replayLoop,
                          &error)) {
            std::fprintf(stderr, "zmu-sim: cannot replay %s: %s\n", qPrintable(config.replayIndex),
                         qPrintable(error));
            return 2;
        }
        config.chip = replay->chip();
    }
    // Built only after the replay chip was copied into config, so the processor starts with the
    // recorded chip.
    CommandProcessor processor(config);
    if (replay)
        processor.setReplay(std::move(replay));
    SimServer server(&processor);
    if (!server.listen(config.listenAddress, config.port)) {
        std::fprintf(stderr, "zmu-sim: cannot listen on %s:%u: %s\n",
                     qPrintable(config.listenAddress.toString()), config.port,
                     qPrintable(server.errorString()));
        return 1;
    }
    std::printf("zmu-sim: listening on %s:%u\n", qPrintable(server.address().toString()), server.port());
    // Flushed at once so the listening line leaves the buffer even when stdout is a pipe.
    std::fflush(stdout);
    std::printf("zmu-sim: %s, server version %d, part version %d%s\n", qPrintable(config.chip.name),
                config.serverVersion, config.partVersion, config.realtime ? ", real time" : "");
    if (processor.replay())
        std::printf("zmu-sim: replaying %d frames of %s\n", processor.replay()->frameCount(),
                    qPrintable(config.replayIndex));
    std::fflush(stdout);
    if (processor.faults().refuseSeconds > 0) {
        server.refuseFor(processor.faults().refuseSeconds);
        // Zeroed after handing it over, so the refusal is applied only this once.
        processor.faults().refuseSeconds = 0;
    }
    return application.exec();
}
