// A video of the second Tilmaro series.
import QtQuick
ContentPageCell { symbol: "tilmaro_cell_tilmaro2"; kind: "video"; tone: "#00b894"; icon: "clapper.svg" }
