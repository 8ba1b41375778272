// A five-pointed star for the book page's cells and island, in a box of its own size.
import QtQuick
import QtQuick.Shapes

Shape {
    id: star
    property color fill: "#ffd93d"
    property color edge: "#d48a00"
    width: 40
    height: 40
    ShapePath {
        fillColor: star.fill
        strokeColor: star.edge
        strokeWidth: Math.max(1, star.width / 14)
        joinStyle: ShapePath.RoundJoin
        // The outline in a unit box, stretched to the star's box (the stroke keeps its width):
        // a constant path, so a strip of stars computes no points.
        scale: Qt.size(star.width, star.height)
        PathSvg {
            path: "M 0.5 0.04 L 0.618 0.38 L 0.976 0.385 L 0.69 0.6 L 0.794 0.945 L 0.5 0.74 L 0.206 0.945 L 0.31 0.6 L 0.024 0.385 L 0.382 0.38 L 0.5 0.04"
        }
    }
}
