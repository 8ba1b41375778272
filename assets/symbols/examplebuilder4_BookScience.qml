// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 7
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "گیاهان برای رشد به چه چیزهایی نیاز دارند؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "دو ماده نام ببر که در آب حل می‌شوند." }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "دو ماده نام ببر که در آب حل می‌شوند." }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "دو ماده نام ببر که در آب حل می‌شوند." }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
        }
    }
}
