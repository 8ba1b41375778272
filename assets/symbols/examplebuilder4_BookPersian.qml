// Question bank of the grade: one frame per lesson, three levels of ready-made questions.
import QtQuick
import DorviStage 1.0

Clip {
    totalFrames: 10
    Item {
        property string frames: "1"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «آب» را بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «ستاره» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "کلمهٔ «باران» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «دریا» را بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «دوست» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «مهربان» یک جمله بساز." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «پدر» را بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "برای کلمهٔ «مهربان» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «باغ» را با خط خوش بنویس." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «گل» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «آب» را با خط خوش بنویس." }
        }
    }
    Item {
        property string frames: "2"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "برای کلمهٔ «کتاب» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «سیب» یک جمله بساز." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «مادر» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «دوست» یک جمله بساز." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «کوه» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «دریا» یک جمله بساز." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «پدر» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «باران» چند حرف دارد؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «خورشید» را بنویس." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «درخت» یک هم‌خانواده بنویس." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «سیب» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «پدر» را با خط خوش بنویس." }
        }
    }
    Item {
        property string frames: "3"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «نان» را بنویس." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «کوه» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «مهربان» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «خورشید» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «خورشید» یک جمله بساز." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «مادر» را بنویس." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «ستاره» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «دریا» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «مادر» یک جمله بساز." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «دفتر» یک جمله بساز." }
            ExamplebuilderQuestion { text: "با کلمهٔ «باغ» یک جمله بساز." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «مهربان» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «ستاره» چند حرف دارد؟" }
        }
    }
    Item {
        property string frames: "4"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «باران» را بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «نان» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "کلمهٔ «باران» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «دوست» را بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «باغ» را با خط خوش بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "برای کلمهٔ «ستاره» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «دوست» یک جمله بساز." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «مهربان» یک جمله بساز." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «مهربان» یک هم‌خانواده بنویس." }
        }
    }
    Item {
        property string frames: "5"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «کوه» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «باران» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «گل» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «دفتر» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "برای کلمهٔ «خورشید» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «درخت» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «باغ» را بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "برای کلمهٔ «کوه» یک هم‌خانواده بنویس." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «مدرسه» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «ستاره» چند حرف دارد؟" }
        }
    }
    Item {
        property string frames: "6"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «گل» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «سیب» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «دوست» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «پدر» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «کوه» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «دفتر» را بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «ستاره» چند حرف دارد؟" }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «گل» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «کوه» یک جمله بساز." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «پرنده» یک جمله بساز." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «مهربان» یک هم‌خانواده بنویس." }
        }
    }
    Item {
        property string frames: "7"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «مهربان» را بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «نان» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "با کلمهٔ «دوست» یک جمله بساز." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «مدرسه» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «قلم» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «باغ» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «قلم» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "کلمهٔ «کتاب» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «باغ» را بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «مادر» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «مادر» یک جمله بساز." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «قلم» یک جمله بساز." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «دوست» یک هم‌خانواده بنویس." }
        }
    }
    Item {
        property string frames: "8"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "با کلمهٔ «دوست» یک جمله بساز." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «درخت» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «آب» یک جمله بساز." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «پرنده» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «پرنده» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "کلمهٔ «باغ» را با خط خوش بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "برای کلمهٔ «پرنده» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «ستاره» یک هم‌خانواده بنویس." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «درخت» را بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «پرنده» را با خط خوش بنویس." }
        }
    }
    Item {
        property string frames: "9"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «مادر» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «پدر» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «آب» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «دریا» را بنویس." }
            ExamplebuilderQuestion { text: "برای کلمهٔ «ستاره» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «مادر» را بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «پدر» را بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «مهربان» یک جمله بساز." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "برای کلمهٔ «قلم» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «ستاره» را بنویس." }
        }
    }
    Item {
        property string frames: "10"
        Item {
            objectName: "L_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» چند حرف دارد؟" }
            ExamplebuilderQuestion { text: "با کلمهٔ «مدرسه» یک جمله بساز." }
            ExamplebuilderQuestion { text: "کلمهٔ «پرنده» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «قلم» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «باران» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «دوست» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "هم‌معنی کلمهٔ «باغ» را بنویس." }
        }
        Item {
            objectName: "M_mc"
            ExamplebuilderQuestion { text: "کلمهٔ «مدرسه» را با خط خوش بنویس." }
            ExamplebuilderQuestion { text: "با کلمهٔ «خورشید» یک جمله بساز." }
        }
        Item {
            objectName: "H_mc"
            ExamplebuilderQuestion { text: "برای کلمهٔ «مهربان» یک هم‌خانواده بنویس." }
            ExamplebuilderQuestion { text: "کلمهٔ «ستاره» چند حرف دارد؟" }
        }
    }
}
