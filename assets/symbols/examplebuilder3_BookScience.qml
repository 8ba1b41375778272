// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 7
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "گیاهان برای رشد به چه چیزهایی نیاز دارند؟" }
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "گیاهان برای رشد به چه چیزهایی نیاز دارند؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "دو ماده نام ببر که در آب حل می‌شوند." }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "دو ماده نام ببر که در آب حل می‌شوند." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "خاک از چه چیزهایی ساخته شده است؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
            ExamplebuilderQuestion { text: "چرا سایه درست می‌شود؟" }
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
            ExamplebuilderQuestion { text: "یک منبع انرژی نام ببر." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
            ExamplebuilderQuestion { text: "دو جانور نام ببر که تخم می‌گذارند." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "چرا در زمستان لباس گرم می‌پوشیم؟" }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "خورشید چه فایده‌ای برای زمین دارد؟" }
            ExamplebuilderQuestion { text: "ریشهٔ گیاه چه کاری انجام می‌دهد؟" }
            ExamplebuilderQuestion { text: "صدا چگونه به گوش ما می‌رسد؟" }
            ExamplebuilderQuestion { text: "دو ماده نام ببر که در آب حل می‌شوند." }
            ExamplebuilderQuestion { text: "سه حالت آب را نام ببر." }
            ExamplebuilderQuestion { text: "آهن‌ربا کدام اجسام را جذب می‌کند؟" }
            ExamplebuilderQuestion { text: "چرا باید دست‌هایمان را بشوییم؟" }
            ExamplebuilderQuestion { text: "هوا در کجاها وجود دارد؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
            ExamplebuilderQuestion { text: "گیاهان برای رشد به چه چیزهایی نیاز دارند؟" }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "گیاهان برای رشد به چه چیزهایی نیاز دارند؟" }
            ExamplebuilderQuestion { text: "کدام حواس پنج‌گانه را می‌شناسی؟" }
        }
    }
}
