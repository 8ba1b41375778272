// A video of the first Tilmaro series.
import QtQuick
ContentPageCell { symbol: "tilmaro_cell_tilmaro1"; kind: "video"; tone: "#0984e3"; icon: "clapper.svg" }
