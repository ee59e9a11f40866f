/*
 * Collects every text a user can read in a widget tree, each tagged with a slash-separated path of
 * object names, and picks out the ones that hold CJK. shownTexts starts walk at the root with the
 * root's name as the path. walk records one widget through addWidget, then recurses into each
 * child widget and adds that child's name to the path. addWidget tries every widget class in turn,
 * so one widget may add texts under several kinds, and addActions follows submenus recursively.
 * cjkTexts runs hasCjk over the result.
 */
#include "uitexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

namespace testsupport
{

namespace
{

// Falls back to the class name when objectName is empty, so an unnamed QLabel appears in the path
// as "QLabel".
QString nameOf(const QObject* o)
{
    QString name = o->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(o->metaObject()->className());
    return name;
}

// Text and tool tip are both appended even when empty; addWidget drops the empty ones. A submenu
// adds its own name, so an action under menu "m" of widget "W" is labelled "W/m action".
void addActions(const QString& where, const QList<QAction*>& actions, QList<ShownText>& out)
{
    for (const QAction* a : actions) {
        out.append({where + QStringLiteral(" action"), a->text()});
        out.append({where + QStringLiteral(" action tip"), a->toolTip()});
        if (const QMenu* m = a->menu())
            addActions(where + QLatin1Char('/') + nameOf(m), m->actions(), out);
    }
}

void addWidget(QWidget* w, const QString& where, QList<ShownText>& out)
{
    // Empty texts are skipped; a kept one is labelled "where (what)", e.g. where "W/b" and what
    // "text" give "W/b (text)".
    const auto add = [&](const char* what, const QString& text) {
        if (!text.isEmpty())
            out.append(
                {where + QStringLiteral(" (") + QLatin1String(what) + QLatin1Char(')'), text});
    };
    // A title counts only for a top-level window, not for a child widget.
    if (w->isWindow())
        add("title", w->windowTitle());
    add("tip", w->toolTip());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        add("text", b->text());
    if (auto* l = qobject_cast<QLabel*>(w))
        add("text", l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        add("title", g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w))
        add("placeholder", e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            add("item", c->itemText(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
        for (int i = 0; i < t->count(); ++i) {
            add("tab", t->tabText(i));
            add("tab tip", t->tabToolTip(i));
        }
    // Only header columns and cells that have an item are read; empty grid positions are skipped.
    if (auto* t = qobject_cast<QTableWidget*>(w)) {
        for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* h = t->horizontalHeaderItem(c))
                add("heading", h->text());
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* i = t->item(r, c))
                    add("cell", i->text());
    }
    if (auto* m = qobject_cast<QMenu*>(w))
        add("title", m->title());
    // Actions go to a scratch list first so that their empty text and tip entries can be dropped
    // before they reach out.
    QList<ShownText> actions;
    addActions(where, w->actions(), actions);
    for (const ShownText& a : actions)
        if (!a.text.isEmpty())
            out.append(a);
}

void walk(QWidget* w, const QString& where, QList<ShownText>& out)
{
    addWidget(w, where, out);
    // No visibility check is made, so hidden widgets are walked too; children that are not widgets
    // are skipped.
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child))
            walk(cw, where + QLatin1Char('/') + nameOf(cw), out);
}

} // namespace

QList<ShownText> shownTexts(QWidget* root)
{
    QList<ShownText> out;
    walk(root, nameOf(root), out);
    return out;
}

bool hasCjk(const QString& text)
{
    // Each UTF-16 unit is tested against CJK Unified Ideographs, Extension A, CJK Symbols and
    // Punctuation, and Halfwidth and Fullwidth Forms; the first hit returns true.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) ||
            (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

QStringList cjkTexts(const QList<ShownText>& texts)
{
    QStringList out;
    for (const ShownText& t : texts)
        if (hasCjk(t.text))
            out << t.where + QStringLiteral(": ") + t.text;
    return out;
}

} // namespace testsupport
