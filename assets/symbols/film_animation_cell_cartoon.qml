// A cartoon, bought with stars.
import QtQuick
ContentPageCell { symbol: "film_animation_cell_cartoon"; kind: "film"; tone: "#ff7675"; icon: "cartoon.svg" }
