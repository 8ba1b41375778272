// A dictation of the lessons (first tab).
import QtQuick
ContentPageCell { symbol: "dictation_cell_dictationout"; kind: "dictation"; tone: "#e84393" }
