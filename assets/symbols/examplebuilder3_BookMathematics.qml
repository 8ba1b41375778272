// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 12
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۱ + ۲۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ - ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ + ۸۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۶ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۳ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵۰ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲۸ - ۱۱۲ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۱ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۴ = ......" }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۶ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۸ + ۹۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۱ + ۴۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ - ۲۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۲ ÷ ۷ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲۹ + ۱۶۰ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۵ = ......" }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۱ + ۷۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۲ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۰ - ۵۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ - ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ + ۷۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵ + ۳۸ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۶ ÷ ۷ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۰ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۹ + ۲۱ = ......" }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۴ - ۶۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۸ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۸ + ۴۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۲ - ۷۹ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۷۲ + ۳۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۶ + ۱۱۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ × ۴ = ......" }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰۰ - ۹۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۷ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۱ + ۱۰۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ × ۷ = ......" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۲ - ۳۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۴ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ - ۳۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۲ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۱ - ۳۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۴ + ۵۶ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴۳ + ۸۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۹ = ......" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ + ۱۰۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۹ - ۵۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۱ + ۸۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۸۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ ÷ ۳ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۸ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۶ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۴ = ......" }
        }
    }
    Item {
        property string frames: "8"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۸ ÷ ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۸ - ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ - ۱۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۷ - ۱۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ ÷ ۳ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ + ۱۵۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۸ + ۳۹ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲۸ + ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۶ + ۳ = ......" }
        }
    }
    Item {
        property string frames: "9"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۶ ÷ ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۱ - ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱ + ۵۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۲ ÷ ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۵ ÷ ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۰ ÷ ۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳۱ + ۱۹۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹۶ - ۱۶۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ ÷ ۳ = ......" }
        }
    }
    Item {
        property string frames: "10"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۰ ÷ ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ + ۲۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ + ۱۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۳ - ۴۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۶ - ۲۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۹ ÷ ۷ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۴ - ۲۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶۱ + ۷۸ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ ÷ ۳ = ......" }
        }
    }
    Item {
        property string frames: "11"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۵ + ۳۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۳ + ۸۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۴ - ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ × ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹۱ + ۱۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ × ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۴ - ۳۰ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷۸ + ۱۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۳ - ۸ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۴ ÷ ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۷۳ - ۲ = ......" }
        }
    }
    Item {
        property string frames: "12"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ × ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ × ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸۴ ÷ ۷ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵۵ ÷ ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶۳ - ۲۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴۷ - ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱۳ + ۱۴۸ = ......" }
        }
    }
}
