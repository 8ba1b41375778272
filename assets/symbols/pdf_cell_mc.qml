// A worksheet of the pdf page.
import QtQuick
ContentPageCell { symbol: "pdf_cell_mc"; kind: "pdf"; tone: "#00cec9" }
