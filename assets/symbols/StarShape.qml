// A five-pointed star, drawn in a box of its own size.
import QtQuick
import QtQuick.Shapes

Shape {
    id: star
    property color fill: "#ffd93d"
    property color edge: "#e09b00"
    width: 200
    height: 200
    ShapePath {
        fillColor: star.fill
        strokeColor: star.edge
        strokeWidth: star.width / 22
        joinStyle: ShapePath.RoundJoin
        PathPolyline {
            path: [
                Qt.point(star.width * 0.500, star.height * 0.040),
                Qt.point(star.width * 0.618, star.height * 0.380),
                Qt.point(star.width * 0.976, star.height * 0.385),
                Qt.point(star.width * 0.690, star.height * 0.600),
                Qt.point(star.width * 0.794, star.height * 0.945),
                Qt.point(star.width * 0.500, star.height * 0.740),
                Qt.point(star.width * 0.206, star.height * 0.945),
                Qt.point(star.width * 0.310, star.height * 0.600),
                Qt.point(star.width * 0.024, star.height * 0.385),
                Qt.point(star.width * 0.382, star.height * 0.380),
                Qt.point(star.width * 0.500, star.height * 0.040)
            ]
        }
    }
}
