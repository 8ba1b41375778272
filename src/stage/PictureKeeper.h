#pragma once
// Pictures decoded once a run. Qt keeps a decoded picture only while some item shows it, and
// drops one nobody shows after a while (or once a few of them add up to 2 MB): every later open
// of a page decoded its SVGs again, half of a book open's work. A hidden twin of each picture a
// page showed (same file, size and fit, which is what Qt's cache is keyed by) keeps it decoded,
// and its texture made, for the rest of the run.

class QQuickItem;

namespace stage::pictures {

// Every picture in the tree of root (Qt Quick Image items with a source) is kept from now on.
void keep(QQuickItem *root);
// How many pictures are kept (for the benchmarks).
int keptCount();

} // namespace stage::pictures
