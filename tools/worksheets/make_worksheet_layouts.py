#!/usr/bin/env python3
# Generates the worksheet builder's page layouts (examplebuilder1..5.dpm) and question banks
# (assets/symbols/examplebuilder<g>_Book<id>.qml). Seeded, so a run reproduces the committed banks.
# "--pages DIR" writes only the layouts, into DIR (the build does this); without it, run from the
# repository root, only the banks are written.
import argparse, os, random
ap = argparse.ArgumentParser()
ap.add_argument("--pages", help="write the page layouts into this folder instead of the banks")
args = ap.parse_args()
random.seed(1405)
FA = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")
def fa(x): return str(x).translate(FA)
S = "assets/symbols/"
BOOKS = {g: (["Mathematics", "Persian"] if g <= 2 else ["Mathematics", "Persian", "Science"]) for g in range(1, 6)}
LESSONS = {"Mathematics": lambda g: 8 if g <= 2 else 12, "Persian": lambda g: 10, "Science": lambda g: 7}
words = ["باران", "کتاب", "مدرسه", "دوست", "خورشید", "درخت", "پرنده", "آب", "مادر", "گل", "باغ", "دریا", "کوه", "ستاره", "نان", "سیب", "قلم", "دفتر", "مهربان", "پدر"]
sci = ["گیاهان برای رشد به چه چیزهایی نیاز دارند؟", "سه حالت آب را نام ببر.", "آهن‌ربا کدام اجسام را جذب می‌کند؟",
       "چرا باید دست‌هایمان را بشوییم؟", "دو جانور نام ببر که تخم می‌گذارند.", "خورشید چه فایده‌ای برای زمین دارد؟",
       "کدام حواس پنج‌گانه را می‌شناسی؟", "هوا در کجاها وجود دارد؟", "چرا سایه درست می‌شود؟", "یک منبع انرژی نام ببر.",
       "خاک از چه چیزهایی ساخته شده است؟", "ریشهٔ گیاه چه کاری انجام می‌دهد؟", "دو ماده نام ببر که در آب حل می‌شوند.",
       "صدا چگونه به گوش ما می‌رسد؟", "چرا در زمستان لباس گرم می‌پوشیم؟"]
def esc(s): return s.replace('"', '\\"')
def math_q(g, lesson, level):
    hi = [10, 20, 100, 1000, 10000][g - 1] * (2 if level != "L" else 1)
    a, b = random.randint(1, hi), random.randint(1, hi)
    kind = (lesson + random.randint(0, 3)) % (2 if g <= 2 else 4)
    if kind == 0: return f"حاصل را بنویس: {fa(a)} + {fa(b)} = ......"
    if kind == 1:
        a, b = max(a, b), min(a, b)
        return f"حاصل را بنویس: {fa(a)} - {fa(b)} = ......"
    if kind == 2:
        a, b = random.randint(2, 9 + g), random.randint(2, 9)
        return f"حاصل را بنویس: {fa(a)} × {fa(b)} = ......"
    b = random.randint(2, 9); q = random.randint(2, 12)
    return f"حاصل را بنویس: {fa(b*q)} ÷ {fa(b)} = ......"
def persian_q(g, lesson, level):
    w = random.choice(words)
    t = random.choice([f"با کلمهٔ «{w}» یک جمله بساز.", f"کلمهٔ «{w}» چند حرف دارد؟", f"هم‌معنی کلمهٔ «{w}» را بنویس.",
                       f"کلمهٔ «{w}» را با خط خوش بنویس.", f"برای کلمهٔ «{w}» یک هم‌خانواده بنویس."])
    return t
def science_q(g, lesson, level):
    return random.choice(sci)
GEN = {"Mathematics": math_q, "Persian": persian_q, "Science": science_q}
for g in range(1, 6):
    for book in BOOKS[g]:
        n = LESSONS[book](g)
        out = ["// Question bank of the grade: one frame per lesson, three levels of ready-made questions.\n",
               "import QtQuick\nimport DorviStage 1.0\n\nClip {\n", f"    totalFrames: {n}\n"]
        for lesson in range(1, n + 1):
            out.append(f'    Item {{\n        property string frames: "{lesson}"\n')
            counts = {"L": 6 + lesson % 4, "M": 2, "H": 2}
            for level, c in counts.items():
                out.append(f'        Item {{\n            objectName: "{level}_mc"\n')
                for _ in range(c):
                    out.append(f'            ExamplebuilderQuestion {{ text: "{esc(GEN[book](g, lesson, level))}" }}\n')
                out.append("        }\n")
            out.append("    }\n")
        out.append("}\n")
        if not args.pages:
            open(S + f"examplebuilder{g}_Book{book}.qml", "w", encoding="utf-8").write("".join(out))

colors = {"Mathematics": "#4d96ff", "Persian": "#ff6b6b", "Science": "#6bcb77"}
titles = {"Mathematics": "ریاضی", "Persian": "فارسی", "Science": "علوم"}
grades = ["اول", "دوم", "سوم", "چهارم", "پنجم"]
for g in range(1, 6):
    books = BOOKS[g]
    o = []
    o.append(f'''// Worksheet builder of grade {g}: book buttons and the count box on top, the sheets in the
// middle, the lesson boxes with Start and Print below.
import QtQuick
import DorviStage 1.0
import "../symbols"

Item {{
    objectName: "examplebuilder{g}"
    width: 1280
    height: 720

    Item {{
        objectName: "bg_mc"
        width: 1280; height: 720
        Rectangle {{
            width: 1280; height: 720
            gradient: Gradient {{
                GradientStop {{ position: 0.0; color: "#b3e5fc" }}
                GradientStop {{ position: 1.0; color: "#e1f5fe" }}
            }}
        }}
    }}

    Item {{
        objectName: "content_mc"
        width: 1280; height: 720

        Rectangle {{
            x: 76; y: 71; width: 1100; height: 450
            radius: 30; color: "#ffffff"; opacity: 0.7
            border.color: "#4fc3f7"; border.width: 4
            Text {{
                anchors.centerIn: parent
                text: "کتاب و درس را انتخاب کن و «شروع» را بزن"
                font.family: "Vazirmatn FD"; font.pixelSize: 40; font.bold: true; color: "#0277bd"
            }}
        }}

        NumericKeyboardMain {{
            objectName: "Input_mc"
            x: 120; y: 4
            scale: 0.75
            transformOrigin: Item.TopLeft
            maxchar: 2
        }}

        // The sheets scroll behind these opaque bands, which frame their window (76, 71, 1100 x 450);
        // the gap leaves the count box uncovered.
        Rectangle {{ x: -1000; y: -1000; width: 3280; height: 1004; color: "#b3e5fc" }}
        Rectangle {{ x: -1000; y: 4; width: 1120; height: 67; color: "#b3e5fc" }}
        Rectangle {{ x: 378; y: 4; width: 2000; height: 67; color: "#b3e5fc" }}
        Rectangle {{ x: 120; y: 64; width: 258; height: 7; color: "#b3e5fc" }}
        Rectangle {{ x: -1000; y: 521; width: 3280; height: 1500; color: "#e1f5fe" }}
        Rectangle {{ x: -1000; y: 71; width: 1076; height: 450; color: "#d7effb" }}
        Rectangle {{ x: 1176; y: 71; width: 1104; height: 450; color: "#d7effb" }}


        // The book buttons stop short of the top-right corner, where the back button shows.
        Item {{
            objectName: "BookSelector"
            x: 0; y: 0
''')
    for i, b in enumerate(books):
        x = 1000 - i * 170
        o.append(f'''            Clip {{
                objectName: "{b}"
                x: {x}; y: 6; width: 160; height: 58
                totalFrames: 12
                loop: false
                labels: ({{ "Over": 2, "Out": 7 }})
                Rectangle {{ property string frames: "1,7-12"; anchors.fill: parent; radius: 29; color: "white"; border.color: "{colors[b]}"; border.width: 5 }}
                Rectangle {{ property string frames: "2-6"; anchors.fill: parent; radius: 29; color: "{colors[b]}"; border.color: "white"; border.width: 5 }}
                Clip {{
                    objectName: "Text_mc"
                    width: 160; height: 58
                    totalFrames: 3
                    labels: ({{ "Mathematics": 1, "Persian": 2, "Science": 3 }})
                    Text {{ property string frames: "1"; anchors.centerIn: parent; text: "ریاضی"; font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true; color: "#1d4e89" }}
                    Text {{ property string frames: "2"; anchors.centerIn: parent; text: "فارسی"; font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true; color: "#1d4e89" }}
                    Text {{ property string frames: "3"; anchors.centerIn: parent; text: "علوم"; font.family: "Vazirmatn FD"; font.pixelSize: 30; font.bold: true; color: "#1d4e89" }}
                }}
            }}
''')
    o.append('''        }

        Item {
            objectName: "Panel_mc"
            x: 0; y: 530
            Rectangle { x: 30; y: 0; width: 1220; height: 182; radius: 34; color: "#fff8e1"; border.color: "#ffb300"; border.width: 5 }
            Item {
                objectName: "GroupCheckBox"
''')
    for i in range(1, 15):
        row, col = (i - 1) // 7, (i - 1) % 7
        x, y = 1130 - col * 106, 12 + row * 84
        o.append(f'''                Clip {{
                    objectName: "Lesson{i}"
                    x: {x}; y: {y}; width: 96; height: 74
                    totalFrames: 2
                    labels: ({{ "Select": 1, "DeSelect": 2 }})
                    Rectangle {{ property string frames: "1"; anchors.fill: parent; radius: 18; color: "#ff8a3d"; border.color: "white"; border.width: 4 }}
                    Rectangle {{ property string frames: "2"; anchors.fill: parent; radius: 18; color: "white"; border.color: "#ff8a3d"; border.width: 4 }}
                    Clip {{
                        objectName: "_mc"
                        width: 96; height: 74
                        totalFrames: 14
                        labels: ({{ {", ".join(f'"L{k}": {k}' for k in range(1, 15))} }})
''')
        for k in range(1, 15):
            o.append(f'                        Text {{ property string frames: "{k}"; anchors.centerIn: parent; text: "{fa(k)}"; font.family: "Vazirmatn FD"; font.pixelSize: 38; font.bold: true; color: "#5d4037" }}\n')
        o.append("                    }\n                }\n")
    o.append('''            }
            Clip {
                objectName: "selectedLesson_mc"
                x: 300; y: 20; width: 150; height: 140
                totalFrames: 14
                Rectangle { anchors.fill: parent; radius: 26; color: "#e1f5fe"; border.color: "#0288d1"; border.width: 4 }
                Text { y: 8; width: 150; horizontalAlignment: Text.AlignHCenter; text: "درس"; font.family: "Vazirmatn FD"; font.pixelSize: 34; font.bold: true; color: "#0277bd" }
''')
    for k in range(1, 15):
        o.append(f'                Text {{ property string frames: "{k}"; y: 56; width: 150; horizontalAlignment: Text.AlignHCenter; text: "{fa(k)}"; font.family: "Vazirmatn FD"; font.pixelSize: 52; font.bold: true; color: "#01579b" }}\n')
    o.append('''            }
            Clip {
                objectName: "Start_mc"
                x: 170; y: 20; width: 120; height: 140
                Rectangle { objectName: "Hit"; anchors.fill: parent; radius: 30; color: "#43a047"; border.color: "white"; border.width: 5 }
                Text { anchors.centerIn: parent; text: "شروع"; font.family: "Vazirmatn FD"; font.pixelSize: 38; font.bold: true; color: "white" }
            }
            Clip {
                objectName: "Print_mc"
                x: 42; y: 20; width: 120; height: 140
                Rectangle { objectName: "Hit"; anchors.fill: parent; radius: 30; color: "#8e24aa"; border.color: "white"; border.width: 5 }
                Text { anchors.centerIn: parent; text: "چاپ"; font.family: "Vazirmatn FD"; font.pixelSize: 38; font.bold: true; color: "white" }
            }
        }

        Text {
            x: 380; y: 12; width: 200
            horizontalAlignment: Text.AlignRight
            text: "تعداد سوال:"
            font.family: "Vazirmatn FD"; font.pixelSize: 32; font.bold: true; color: "#01579b"
        }
    }
}
''')
    if args.pages:
        os.makedirs(args.pages, exist_ok=True)
        open(os.path.join(args.pages, f"examplebuilder{g}.dpm"), "w", encoding="utf-8").write("".join(o))
