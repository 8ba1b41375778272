#pragma once
// The caption font: a derived Naskh font whose filler and marker characters are blank (made at
// build time into the application folder). Qt falls back silently to another font when a font
// file does not load, so loading is checked and reported.

#include <QFont>
#include <QString>

class CaptionFont
{
public:
    static QString fileName(); // assets/fonts/DorviCaption-Regular.ttf inside the application folder
    // Loads the font once; its family, or "" when it did not load (*error says why).
    static QString family(QString *error = nullptr);
    static QFont font(int pixelSize);
    // Gives the field the caption family, keeping its size; false when the font did not load.
    static bool applyTo(QObject *field);
};
