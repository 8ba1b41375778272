// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 8
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ + ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ - ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ - ۱ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۱۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۸ - ۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ - ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۱۷ = ......" }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ - ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ - ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ + ۹ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ + ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ + ۱۶ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ - ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۲ = ......" }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ + ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ + ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ - ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱ + ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ + ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱ + ۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ - ۱۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ + ۱ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ + ۱۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ - ۶ = ......" }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ - ۲ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ + ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱ + ۱۹ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۱۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۵ - ۱۲ = ......" }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ + ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۰ - ۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۴ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۶ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ + ۱۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ + ۲ = ......" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ + ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ + ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ + ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۹ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۷ - ۱ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ + ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۷ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۱ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲ + ۲ = ......" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ - ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۶ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ - ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱ + ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ + ۷ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ - ۳ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۳ + ۸ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ + ۱۰ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ + ۱۶ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۶ + ۱۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۲۰ - ۱۲ = ......" }
        }
    }
    Item {
        property string frames: "8"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۲ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ - ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۵ + ۱ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ + ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۶ + ۵ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۹ - ۵ = ......" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۳ - ۸ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۸ - ۷ = ......" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۴ + ۴ = ......" }
            ExamplebuilderQuestion { text: "حاصل را بنویس: ۱۹ - ۱۶ = ......" }
        }
    }
}
