// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 12
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۸ - ۴۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۵۸ - ۱۰۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۹۲ - ۹۲۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۱۷ + ۶۵۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۸ ÷ ۸ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴۰۰ - ۴۳۳ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۷ + ۱۰۲۱ = ......" }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۵۲ - ۴۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۹ + ۵۵۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۷۳ - ۵۸۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۰۵ - ۶۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴۲ - ۲۱۰ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۳۵ + ۴۹۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴۸۲ + ۹۴۰ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۸ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۲ = ......" }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۹ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۶ + ۶۱۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۸۱ + ۹۸۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۰۹ - ۴۶۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۶ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۵۶ - ۱۸۰ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲۷۱ + ۱۷۲۰ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۱۵ + ۱۵۹۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۶۴ - ۱۵۱۷ = ......" }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۴۸ + ۲۳۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۸ ÷ ۹ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۱ + ۱۹۸۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱۵۲ + ۷۹۰ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۰ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۸ ÷ ۴ = ......" }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۶ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۱ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۸۰ - ۶۰۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۸۵ + ۷۳۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۲۷ + ۶۶۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۰۸ - ۲۳۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۷۶ - ۱۸۷۲ = ......" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۴۲ + ۵۸۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۷۰ - ۳۲۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۴۸ - ۶۱۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۲۸ - ۳۷۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۰۵ + ۷۱۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۸۶ - ۵۲۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۳۹ - ۲۸۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵۹۷ - ۱۴۴۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۶ = ......" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۰۶ - ۵۴۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۲۳ + ۳۶۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۸۸ - ۶۰۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۸۹ - ۲۰۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۱۹ - ۷۰۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۲۶ - ۲۵۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۴ ÷ ۴ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ × ۹ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۸۹ + ۱۳۷۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۴ = ......" }
        }
    }
    Item {
        property string frames: "8"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵۷ + ۱۴۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۹۵ - ۴۴۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۴ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۸۴ + ۱۳۴۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۸۲ + ۶۹۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۰۰ - ۲۷۲ = ......" }
        }
    }
    Item {
        property string frames: "9"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۱ + ۷۵۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۸۹ - ۵۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۹۵ - ۳۹۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۳ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۸ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۴۵ - ۱۸۷ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳۷۱ - ۲۱۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ × ۳ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۶۲ - ۶۳۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۵۹ - ۱۶۱ = ......" }
        }
    }
    Item {
        property string frames: "10"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۸ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۸۸ + ۷۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۰۶ - ۲۸۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۶۹ + ۱۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۴۶ - ۱۶۱ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۴۸ + ۱۸۷۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱۳۱ - ۸۸۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۸ = ......" }
        }
    }
    Item {
        property string frames: "11"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۶۲ + ۲۲۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۲ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۳۲ - ۱۲۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۴۶ + ۳۶۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۸۴ + ۱۵۱ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۶۳ + ۱۴۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸۴۴ - ۵۱۹ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۸۶ - ۷۱۷ = ......" }
        }
    }
    Item {
        property string frames: "12"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۲۷ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۲۳ + ۹۷۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۶۱ - ۲۲۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۸ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۱۱ - ۷۱۹ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۳۶ + ۴۸۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ ÷ ۶ = ......" }
        }
    }
}
