// A magic film, bought with stars.
import QtQuick
ContentPageCell { symbol: "film_animation_cell_magic"; kind: "film"; tone: "#a29bfe"; icon: "magic.svg" }
