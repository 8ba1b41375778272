/*
 * Starts a PulseAudio daemon with its socket and state in a temporary folder, points this process
 * at it through the environment, and ends it on destruction if it came up.
 */
#include "support/PulseSink.h"

#include <QThread>
#include <cstdlib>

namespace testenv {

PulseNullSink::PulseNullSink()
{
    const QByteArray dir = m_dir.path().toLocal8Bit();
    qputenv("PULSE_RUNTIME_PATH", dir);
    qputenv("PULSE_STATE_PATH", dir);
    qputenv("PULSE_SERVER", "unix:" + dir + "/native");
    // A server left behind by a killed run goes by itself a minute after its last client.
    const QByteArray start = "pulseaudio --daemonize=yes --exit-idle-time=60 -n --log-target=stderr --log-level=error"
                             " -L 'module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/native'"
                             " -L 'module-null-sink sink_name=dorvi_null rate=22050 channels=1'";
    m_up = std::system(start.constData()) == 0;
    // Polls for up to 5 seconds (50 times 100 ms). Running out is not yet a failure: the pactl
    // call below decides.
    for (int i = 0; m_up && i < 50 && std::system("pactl info >/dev/null 2>&1") != 0; ++i)
        QThread::msleep(100);
    if (m_up)
        m_up = std::system("pactl set-default-sink dorvi_null") == 0;
}

PulseNullSink::~PulseNullSink()
{
    if (m_up)
        std::system("pactl exit >/dev/null 2>&1");
}

} // namespace testenv
