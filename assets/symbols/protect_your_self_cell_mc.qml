// A video of the self-protection series.
import QtQuick
ContentPageCell { symbol: "protect_your_self_cell_mc"; kind: "video"; tone: "#e17055"; icon: "shield.svg" }
