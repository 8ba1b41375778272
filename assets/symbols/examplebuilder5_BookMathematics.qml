// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 12
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۷۶ + ۵۹۴۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۶۷ + ۷۵۵۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۶۰۰ - ۴۵۴۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۰ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ × ۳ = ......" }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۷۶۷ + ۴۸۵۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۸ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۷۳۲ - ۹۶۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۷۲۴ - ۶۵۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵۷۷ + ۹۳۷۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ ÷ ۶ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱۸۱۱ - ۱۱۱۰۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۷۸۸ - ۱۷۳۲ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۷۰۳ - ۲۲۳۱ = ......" }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۰ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۷۹ + ۶۴۳۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۵۴۴ + ۱۹۸۱۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۸ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۲ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۳۱ + ۹۱۸۸ = ......" }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۷۱۶ - ۶۲۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ + ۵۵۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۱۰۰ + ۲۸۶۹ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۵۱۷ - ۶۲۴۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵۱۵۰ - ۸۹۳۳ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۸ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳۰۵۵ + ۵ = ......" }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۵۰۱ + ۶۳۰۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۲ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۳۰۸ - ۸۳۴۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲۱۸ - ۲۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ × ۶ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵۴۸۴ + ۱۴۰۷۷ = ......" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۴ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۳۸۳ - ۵۲۷۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۵۹۶ + ۸۳۵۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۲۵۸ + ۸۲۹۳ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳۷۴۳ - ۱۰۴۸۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۳ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۹۶۶ + ۱۹۹۶۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۳۳۳ - ۱۶۴۰۹ = ......" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۹۱۲ - ۴۴۷۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۴۵۸ - ۲۱۳۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۶۸۳ + ۳۵۰۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۹۵۱ - ۲۰۷۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۲۰۸ + ۶۶۳۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۴ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵۷۱۷ + ۳۹۸۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۶ = ......" }
        }
    }
    Item {
        property string frames: "8"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۲۳۶ - ۵۱۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۶۶۷ - ۷۴۷۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۳۷ + ۳۴۱۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۵۳۰ - ۳۲۰۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲۲۵۲ - ۵۴۲۷ = ......" }
        }
    }
    Item {
        property string frames: "9"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۴۵۴ - ۶۶۳۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۲۷۴ + ۸۲۴۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۰۶۴ + ۳۸۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۱۵۱ + ۸۴۷۸ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۱۵۳ - ۶۷۸۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۸ ÷ ۴ = ......" }
        }
    }
    Item {
        property string frames: "10"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰۵۰ + ۳۷۵۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۹۱۸ - ۹۵۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۸۱۱ + ۱۴۳۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۴ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۹ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۰۷۶ - ۱۸۱۳ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۵۲ + ۳۶۹۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۸ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۵۴۹ + ۱۹۶۱۰ = ......" }
        }
    }
    Item {
        property string frames: "11"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵۴ + ۳۴۲۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۴۷۸ - ۷۰۴۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۶ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۲۵۱ - ۲۲۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ × ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ ÷ ۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۳۷۹ + ۱۶۹۲۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ ÷ ۳ = ......" }
        }
    }
    Item {
        property string frames: "12"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۷۵۶ - ۲۱۹۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۲۴۸ - ۶۳۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۲ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۷۳۲ + ۸۴۸۷ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۹ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۲ ÷ ۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۷۸۹۹ - ۲۵۲۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۵ = ......" }
        }
    }
}
