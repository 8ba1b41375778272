// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 8
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ + ۱۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۴ + ۲۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۲۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۹ - ۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۲۱ = ......" }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ + ۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ + ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ + ۱۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ + ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ + ۱۰ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۴ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ + ۳۴ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۹ - ۲۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ + ۲۰ = ......" }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ + ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ + ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ + ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ - ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ + ۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ + ۱۶ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ + ۲۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۵ + ۳۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۹ + ۲۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۱۶ = ......" }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ + ۱۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۸ + ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ - ۳۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۷ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۹ + ۲۵ = ......" }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۲ + ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ - ۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ + ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ + ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۷ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۴ - ۱۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۱ - ۲۷ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۸ - ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ - ۸ = ......" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ + ۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۷ + ۱۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ + ۱۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ + ۱۳ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ + ۳۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۶ - ۲۶ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ - ۱۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۳ + ۱۶ = ......" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ + ۱۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ - ۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ + ۱۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ + ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ + ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۱۴ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۶ + ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۵ - ۲ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ + ۲۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ - ۱ = ......" }
        }
    }
    Item {
        property string frames: "8"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ + ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ + ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ - ۱۴ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ + ۳۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۶ - ۲۵ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳۲ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ + ۱۱ = ......" }
        }
    }
}
