// A class dictation (second tab).
import QtQuick
ContentPageCell { symbol: "dictation_cell_dictationin"; kind: "dictation"; tone: "#d18b00" }
