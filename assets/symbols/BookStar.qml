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
        PathPolyline {
            path: [
                Qt.point(star.width * 0.500, star.height * 0.040), Qt.point(star.width * 0.618, star.height * 0.380),
                Qt.point(star.width * 0.976, star.height * 0.385), Qt.point(star.width * 0.690, star.height * 0.600),
                Qt.point(star.width * 0.794, star.height * 0.945), Qt.point(star.width * 0.500, star.height * 0.740),
                Qt.point(star.width * 0.206, star.height * 0.945), Qt.point(star.width * 0.310, star.height * 0.600),
                Qt.point(star.width * 0.024, star.height * 0.385), Qt.point(star.width * 0.382, star.height * 0.380),
                Qt.point(star.width * 0.500, star.height * 0.040)
            ]
        }
    }
}
