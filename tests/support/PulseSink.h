#pragma once
// A PulseAudio server of the test's own whose only sink is a null sink, "dorvi_null" (22050 Hz,
// mono; record it from "dorvi_null.monitor"). Make it in main() before the application object:
// the sound server must be there before the application looks for audio devices.

#include <QTemporaryDir>

namespace testenv {

class PulseNullSink
{
public:
    PulseNullSink();
    ~PulseNullSink();
    bool ok() const { return m_up; }   // false where no server could be started (then skip)

private:
    QTemporaryDir m_dir;
    bool m_up = false;
};

} // namespace testenv
