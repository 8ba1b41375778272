-- The progress database: one schema for both seeds (plain for desktop, encrypted for devices).
-- Grades are stored as decimal text; star counts and prices as whole numbers.
CREATE TABLE tbl_star_manager (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    section TEXT NOT NULL,
    book_name TEXT NOT NULL,
    lesson_id TEXT NOT NULL,
    file_name TEXT NOT NULL,
    star INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_star_manager_item ON tbl_star_manager (section, book_name, lesson_id, file_name);

CREATE TABLE tbl_bank (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    score_name TEXT NOT NULL,
    star INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbl_lottery (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    gif_id TEXT NOT NULL,
    section TEXT NOT NULL,
    star_dec INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbl_film_animation (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    section TEXT NOT NULL,
    star_dec INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbl_lesson_program (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    section TEXT NOT NULL,
    shanbeh TEXT NOT NULL DEFAULT ''
);
INSERT INTO tbl_lesson_program (section, shanbeh) VALUES ('1', '');
INSERT INTO tbl_lesson_program (section, shanbeh) VALUES ('2', '');
INSERT INTO tbl_lesson_program (section, shanbeh) VALUES ('3', '');
INSERT INTO tbl_lesson_program (section, shanbeh) VALUES ('4', '');
INSERT INTO tbl_lesson_program (section, shanbeh) VALUES ('5', '');
