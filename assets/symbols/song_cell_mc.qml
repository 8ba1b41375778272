// A song of the song page.
import QtQuick
ContentPageCell { symbol: "song_cell_mc"; kind: "song"; tone: "#fd79a8" }
