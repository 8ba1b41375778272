// The blank end of a content page's grid: lengthens the strip so its last column can be
// scrolled to the middle of the screen.
import QtQuick

Item {
    width: 1280
    height: 340
    Rectangle { anchors.fill: parent; color: "transparent" }
}
