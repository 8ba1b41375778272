#pragma once
// What the content pages (songs, dictation, films, PDFs and the video series) share on top of
// the book page: their files live in one folder per page instead of a lesson folder, and their
// items are shown as a two-row grid that scrolls sideways.

#include "pages/book/BookMain.h"

#include <functional>
#include <optional>

class ContentPage : public BookMain
{
    Q_OBJECT
public:
    // pageName: prefix of the page's own library symbols ("song" finds "song_cell_mc").
    ContentPage(QQuickItem *root, const QString &pageName);

    QString pageName() const { return m_pageName; }

protected:
    // Where an item lives: local folder below the storage root and server folder, each ending in
    // "/", with the local and server extensions.
    struct Folders
    {
        QString local;
        QString server;
        QString localExt;
        QString serverExt;
    };
    virtual Folders folders() const = 0;

    void MakeSelectedLesson() override {}
    void masterbuttonClicked(stage::Event *) override {}
    QString getFileonSDCard(const QString &file_name, bool skipExtension = false) override;
    QString getAttackLocalSavepath(const QString &fileName, const QString &extension) override;
    QString getAttackExtension() override;
    QString getAttackServerFile() override;
    QString getSongOrDictationOrFilmAnimartionPath(const QString &filename) override;
    void changeOtherPages(const QString &lesson_id, const QString &book_name, const QString &unit_name) override;
    void openStoredItem(const QString &code, const QString &ext) override;

    // Side panels out, foreground in the bottom-right corner; then `then`, after the page's
    // 0.2 s fade-in when fade is true, at once otherwise.
    void standardStart(std::function<void()> then, bool fade = true);
    void placeForeground();
    // The page's own symbol "<page>_<name>", else the content pages' shared "content_<name>".
    QQuickItem *librarySymbol(const QString &name) const;

    static QString grade();

private:
    // A film's price tag and whether it was bought.
    void dressFilmCell(stage::Clip *cell, const QString &code, std::optional<quint32> price);

    QString m_pageName;
};
