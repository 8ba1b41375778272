// A video of the further series.
import QtQuick
ContentPageCell { symbol: "secret_mus_cell_mc"; kind: "video"; tone: "#6c5ce7"; icon: "magnifier.svg" }
