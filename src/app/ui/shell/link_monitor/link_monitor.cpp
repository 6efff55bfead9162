/*
 * Builds a separate window that shows link traffic in a table fed by a LinkLogModel, with filters,
 * pause, copy and save. At first the controller's frames go straight into the model; once setRig
 * gets a rig, that feed is cut and each fixture's link writes under its own name instead, wired
 * anew on every rigChanged. The fixture column and its filter box show only for more than one
 * fixture. Copy and save flush the model first, so they include what was still waiting.
 * _retranslate sets all texts and then refits the columns, whose widths depend on the titles.
 */
#include "ui/shell/link_monitor/link_monitor.h"

#include "controllers/fixture_rig.h"
#include "controllers/pass_through_controller.h"
#include "services/localization.h"
#include "services/log_filter_prefs.h"
#include "ui/shell/link_monitor/link_log_model.h"
#include "ui/shell/link_monitor/live_universe_list.h"
#include "ui/shell/link_monitor/osc_traffic_line.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/in_window_combo_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMargin = 12;
constexpr int kSpacing = 8;
constexpr int kRowHeight = 20;
constexpr int kCloseSize = 36;
// A window of its own beside the main one, so the page stays usable while frames scroll by.
constexpr QSize kWindowSize{640, 520};
constexpr int kBesideGap = 8;
// Room beside a cell's or a header's text.
constexpr int kCellPadding = 12;
constexpr int kHeaderPadding = 16;
// The widest text of the fixed columns, in the table's font.
constexpr const char *kTimeSample = "0000.000";
constexpr const char *kDirectionSample = "←";
constexpr const char *kCommandSample = "queryTempBattery";
constexpr const char *kFixtureSample = "Fixture 10";
// Limits the text, not the column: the cell padding comes on top, so a long name gives 120 + 12 =
// 132 pixels, or more if the title needs it.
constexpr int kFixtureColumnMax = 120;
constexpr const char *kBytesSample = "7E FF 00 00 00 00 00 00 BF";
constexpr const char *kTextFileName = "tindra-link.txt";
}

// The host must not be null, since open() places the window by it. The texts are set last, because
// _retranslate touches nearly every widget made here as well as the model.
LinkMonitor::LinkMonitor(PassThroughController &controller, QWidget *host)
    : QWidget(host), _controller(&controller)
{
    setObjectName(QStringLiteral("linkMonitor"));
    // Makes it a top-level window although it has a parent; the host still owns it.
    setWindowFlag(Qt::Window);
    // Closing deletes the monitor together with its model, so the log is gone and a new monitor
    // starts empty.
    setAttribute(Qt::WA_DeleteOnClose);
    setPalette(theme::palette());
    setAutoFillBackground(true);
    resize(kWindowSize);
    setFocusPolicy(Qt::StrongFocus);
    // A window of its own: the main window's ring does not reach it.
    new FocusRing(this);
    _model = new LinkLogModel(this);
    _model->setShowReceived(LogFilterPrefs::showRecv());
    _model->setShowQueries(LogFilterPrefs::showQuery());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    _title = new QLabel(this);
    _title->setFont(theme::font(theme::kTitlePx, QFont::Bold));
    _close = new QPushButton(IconFont::glyph(IconFont::kClose), this);
    _close->setFont(IconFont::font(theme::kGlyphPx));
    // The theme's button rule sets a text size; the icon keeps its own.
    _close->setStyleSheet(QStringLiteral("font-size: %1px;").arg(theme::kGlyphPx));
    _close->setFixedSize(kCloseSize, kCloseSize);
    _close->setFlat(true);
    connect(_close, &QPushButton::clicked, this, &QWidget::close);
    header->addWidget(_title, 1);
    header->addWidget(_close);
    layout->addLayout(header);

    auto *switches = new QHBoxLayout;
    _showReceived = new QCheckBox(this);
    // Set before toggled is connected, so the starting state is not written back to the
    // preferences.
    _showReceived->setChecked(_model->showReceived());
    _showQueries = new QCheckBox(this);
    _showQueries->setChecked(_model->showQueries());
    connect(_showReceived, &QCheckBox::toggled, this, [this](bool on) {
        _model->setShowReceived(on);
        LogFilterPrefs::setShowRecv(on);
    });
    connect(_showQueries, &QCheckBox::toggled, this, [this](bool on) {
        _model->setShowQueries(on);
        LogFilterPrefs::setShowQuery(on);
    });
    switches->addWidget(_showReceived);
    switches->addWidget(_showQueries);
    switches->addStretch(1);
    _fixtureFilter = new InWindowComboBox(this);
    _fixtureFilter->setObjectName(QStringLiteral("linkMonitorFixtureFilter"));
    _fixtureFilter->hide();
    // activated comes only from a choice by the user, so _fillFixtureFilter can clear and refill
    // the box without setting off this handler.
    connect(_fixtureFilter, &QComboBox::activated, this,
            [this] { _model->setFixtureFilter(_fixtureFilter->currentData().toString()); });
    switches->addWidget(_fixtureFilter);
    layout->addLayout(switches);

    auto *actions = new QHBoxLayout;
    _pause = new QPushButton(this);
    _pause->setCheckable(true);
    connect(_pause, &QPushButton::toggled, this, [this](bool paused) {
        // Flushed before the state changes, so entries taken up to the click are on screen when
        // the pause starts.
        _model->flush();
        _model->setPaused(paused);
        // Swaps the button's text between pause and resume, which _retranslate picks by the
        // checked state.
        _retranslate();
    });
    _copy = new QPushButton(this);
    connect(_copy, &QPushButton::clicked, this, &LinkMonitor::copyToClipboard);
    _save = new QPushButton(this);
    connect(_save, &QPushButton::clicked, this, &LinkMonitor::_askWhereToSave);
    actions->addWidget(_pause);
    actions->addWidget(_copy);
    actions->addWidget(_save);
    actions->addStretch(1);
    layout->addLayout(actions);

    _table = new QTableView(this);
    _table->setObjectName(QStringLiteral("linkMonitorTable"));
    _table->setModel(_model);
    _table->setWordWrap(false);
    _table->setShowGrid(false);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QFont mono = theme::font(theme::kSmallPx);
    mono.setStyleHint(QFont::Monospace);
    // The theme's families follow as a fallback for when the first font is not installed or lacks
    // a character.
    mono.setFamilies(QStringList{QStringLiteral("DejaVu Sans Mono")} + theme::fontFamilies());
    _table->setFont(mono);
    // Fixed widths from the font (measuring thousands of rows on every batch would cost
    // more than the rows themselves); the values take what is left, so nothing needs a
    // sideways scroll at the window's own width.
    QHeaderView *columns = _table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // The one column that gives way: it takes the width the fitted columns leave, and _fitColumns
    // does not size it.
    columns->setSectionResizeMode(LinkLogModel::ArgumentsColumn, QHeaderView::Stretch);
    columns->setStretchLastSection(false);
    columns->setTextElideMode(Qt::ElideNone);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(_model, &QAbstractItemModel::rowsInserted, this, &LinkMonitor::_followNewRows);
    layout->addWidget(_table, 1);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("linkMonitorStatus"));
    layout->addWidget(_status);

    // The model is the context object of both connections, which lets setRig drop them later by
    // naming it as the receiver.
    connect(&controller, &PassThroughController::frameWritten, _model,
            [this](const QByteArray &frame, const QString &command) { _model->addSent(frame, command); });
    connect(&controller, &PassThroughController::chunkReceived, _model,
            [this](const QByteArray &chunk) { _model->addReceived(chunk); });
    // Entries from the controller carry no fixture name, so the column would be empty;
    // _listenToRig shows it once there are several fixtures.
    _table->setColumnHidden(LinkLogModel::FixtureColumn, true);

    _retranslate();
    hide();
}

void LinkMonitor::open()
{
    // Beside the main window when the screen has room there, else over its right part.
    const QWidget *main = parentWidget()->window();
    QPoint place = main->frameGeometry().topRight() + QPoint(kBesideGap, 0);
    if (const QScreen *screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen whose right edge is 1919, a window 640 wide may start at 1279 at most: a
        // place of 1208 stays, while 1708 is pulled back to 1279 and covers part of the main
        // window.
        place.setX(std::min(place.x(), room.right() - width()));
        // Applied after the right limit, so on a screen narrower than the window the left edge
        // wins and the window's start stays in view.
        place.setX(std::max(place.x(), room.left()));
        // std::clamp needs its lower bound not to exceed the upper one. The inner max sees to that
        // when the window is taller than the screen, and the window then sits at the top.
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(place);
    show();
    // Calling open() on a monitor that is already showing brings it to the front.
    raise();
    activateWindow();
}

// The first input stays: null or a second call is ignored. The insert position 2 counts the header
// as 0 and the switches as 1, so a row added above them in the constructor has to move it too.
void LinkMonitor::setLiveInput(live_input::LiveInput *input)
{
    if (!input || findChild<LiveUniverseList *>())
        return;
    // Under the switches, above the frames.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, new LiveUniverseList(*input, this));
}

void LinkMonitor::setOsc(osc::OscServer *server)
{
    if (!server || findChild<OscTrafficLine *>())
        return;
    // Above the status line.
    auto *box = static_cast<QVBoxLayout *>(layout());
    // The place is looked up from _status rather than given as a number, so it holds whether or
    // not setLiveInput has added a row before.
    box->insertWidget(box->indexOf(_status), new OscTrafficLine(*server, this));
}

void LinkMonitor::setRig(FixtureRig *rig)
{
    // Only the first rig is taken; later calls change nothing.
    if (_rig || !rig || !_controller)
        return;
    _rig = rig;
    // Every fixture's link, not only the target's: the controller's own feed goes.
    disconnect(_controller, &PassThroughController::frameWritten, _model, nullptr);
    disconnect(_controller, &PassThroughController::chunkReceived, _model, nullptr);
    connect(rig, &FixtureRig::rigChanged, this, &LinkMonitor::_listenToRig);
    _listenToRig();
}

// Runs once from setRig and again on each rigChanged, so it has to undo its earlier wiring before
// it starts over.
void LinkMonitor::_listenToRig()
{
    // Without this, every run would add another set of connections and each frame would be logged
    // several times.
    for (const QMetaObject::Connection &connection : std::as_const(_rigLinks))
        disconnect(connection);
    _rigLinks.clear();
    if (!_rig)
        return;
    for (int i = 0; i < _rig->count(); ++i) {
        FixtureLink *link = &_rig->link(i);
        // Captured by value below, so a link logs under this name until the next run; entries
        // already in the log keep the name they came with.
        const QString name = _rig->fixture(i).name;
        _rigLinks << connect(link, &FixtureLink::frameWritten, _model,
                             [this, name](const QByteArray &frame, const QString &command) {
                                 _model->addSent(frame, command, name);
                             });
        _rigLinks << connect(link, &FixtureLink::chunkReceived, _model,
                             [this, name](const QByteArray &chunk) { _model->addReceived(chunk, name); });
    }
    const bool several = _rig->count() > 1;
    _table->setColumnHidden(LinkLogModel::FixtureColumn, !several);
    _fixtureFilter->setVisible(several);
    _fillFixtureFilter();
    _fitColumns();
}

void LinkMonitor::_fillFixtureFilter()
{
    if (!_rig)
        return;
    // Read from the model before the box is cleared, as clearing loses the box's own selection.
    const QString chosen = _model->fixtureFilter();
    _fixtureFilter->clear();
    // The empty data means no filter to the model, so this entry shows all fixtures.
    _fixtureFilter->addItem(AppLocalizations::of(this).t(QStringLiteral("monitor.all_fixtures")), QString());
    for (int i = 0; i < _rig->count(); ++i)
        _fixtureFilter->addItem(_rig->fixture(i).name, _rig->fixture(i).name);
    // MatchFixedString ignores case, as the model's filter does: with "Left" chosen and a rig now
    // holding "left" and "Right", this finds index 1. A name that is gone gives -1 and falls back
    // to index 0.
    const int at = _fixtureFilter->findData(chosen, Qt::UserRole, Qt::MatchFixedString);
    _fixtureFilter->setCurrentIndex(at >= 0 ? at : 0);
    // A fixture that went is no filter any more.
    _model->setFixtureFilter(_fixtureFilter->currentData().toString());
}

void LinkMonitor::_followNewRows()
{
    // Follows the newest entry unless the user scrolled up to read.
    QScrollBar *bar = _table->verticalScrollBar();
    // Being near the end counts as being there: with a maximum of 500, a bar at 460 or above
    // follows, and at 459 it stays where the user left it.
    if (bar->value() >= bar->maximum() - 2 * kRowHeight)
        _table->scrollToBottom();
}

// Writes the shown rows as UTF-8 and replaces what the file held. False means the file could not
// be opened or not everything was written.
bool LinkMonitor::saveTo(const QString &path)
{
    _model->flush();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QByteArray text = _model->text().toUtf8();
    // QFile buffers what it is given, so some write errors, such as a full disk, may only appear
    // on flush; checking the count alone could report success too early.
    return file.write(text) == text.size() && file.flush();
}

void LinkMonitor::copyToClipboard()
{
    // Takes in entries waiting for the flush timer, which text() would not see.
    _model->flush();
    QApplication::clipboard()->setText(_model->text());
    _status->setText(AppLocalizations::of(this).t(QStringLiteral("monitor.copied")));
}

void LinkMonitor::_askWhereToSave()
{
    // One dialog at a time: a second click brings the open one forward.
    if (_saveDialog) {
        _saveDialog->raise();
        return;
    }
    const AppLocalizations texts = AppLocalizations::of(this);
    // Qt's own dialog, so its words can be ours; it starts in the user's documents.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The platform may name no documents folder, or one that was never created; the home folder
    // stands in for both.
    if (documents.isEmpty() || !QDir(documents).exists())
        documents = QDir::homePath();
    auto *dialog = new QFileDialog(this, texts.t(QStringLiteral("monitor.save")), documents);
    dialog->setObjectName(QStringLiteral("linkMonitorSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(texts.t(QStringLiteral("monitor.file.text_filter")));
    // A name typed without an ending gets this one, so "log" is saved as "log.txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->selectFile(QDir(documents).filePath(QString::fromLatin1(kTextFileName)));
    dialog->setLabelText(QFileDialog::LookIn, texts.t(QStringLiteral("monitor.file.look_in")));
    dialog->setLabelText(QFileDialog::FileName, texts.t(QStringLiteral("monitor.file.name")));
    dialog->setLabelText(QFileDialog::FileType, texts.t(QStringLiteral("monitor.file.type")));
    dialog->setLabelText(QFileDialog::Accept, texts.t(QStringLiteral("common.save")));
    dialog->setLabelText(QFileDialog::Reject, texts.t(QStringLiteral("common.cancel")));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        const bool saved = saveTo(path);
        // Looked up when the file is chosen, not taken from texts above, as the language can
        // change while the dialog is open.
        const AppLocalizations words = AppLocalizations::of(this);
        _status->setText(words.t(saved ? QStringLiteral("monitor.saved") : QStringLiteral("monitor.save_failed"))
                             .replace(QStringLiteral("{path}"), path));
    });
    _saveDialog = dialog;
    // Returns at once; the saving happens in the fileSelected handler. Cancelling does not emit
    // that signal, so the status line keeps its text.
    dialog->open();
}

void LinkMonitor::_fitColumns()
{
    // Each fixed column is as wide as its widest value or its title, whichever is wider.
    const QFontMetrics cells(_table->font());
    QHeaderView *columns = _table->horizontalHeader();
    QFont headerFont = columns->font();
    headerFont.setBold(true);
    const QFontMetrics titles(headerFont);
    // A sample of 60 pixels needs 60 + 12 = 72 and a title of 70 needs 70 + 16 = 86, so that
    // column becomes 86 wide.
    const auto fit = [&](LinkLogModel::Column column, const QString &sample) {
        // Read from the model, so new titles must be set there before the columns are fitted.
        const QString title = _model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        columns->resizeSection(column, std::max(cells.horizontalAdvance(sample) + kCellPadding,
                                                titles.horizontalAdvance(title) + kHeaderPadding));
    };
    fit(LinkLogModel::TimeColumn, QString::fromUtf8(kTimeSample));
    // The rig's longest name, up to a limit past which names are cut.
    QString longest = QString::fromUtf8(kFixtureSample);
    // Names are compared by drawn width, not by number of letters. Without a rig the loop does not
    // run and the sample name decides.
    for (int i = 0; _rig && i < _rig->count(); ++i)
        if (cells.horizontalAdvance(_rig->fixture(i).name) > cells.horizontalAdvance(longest))
            longest = _rig->fixture(i).name;
    fit(LinkLogModel::FixtureColumn, cells.elidedText(longest, Qt::ElideRight, kFixtureColumnMax));
    fit(LinkLogModel::DirectionColumn, QString::fromUtf8(kDirectionSample));
    fit(LinkLogModel::CommandColumn, QString::fromUtf8(kCommandSample));
    fit(LinkLogModel::BytesColumn, QString::fromUtf8(kBytesSample));
}

void LinkMonitor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(theme::kSurface));
}

void LinkMonitor::keyPressEvent(QKeyEvent *event)
{
    // Key_Back is the back key on Android. Closing also deletes the monitor, so nothing may touch
    // its members after close() here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LinkMonitor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}


// Called at construction, on a language change and when the pause button is toggled, so it must be
// able to run any number of times.
void LinkMonitor::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(QStringLiteral("monitor.title")));
    setWindowTitle(_title->text());
    setAccessibleName(_title->text());
    _close->setToolTip(texts.t(QStringLiteral("common.close")));
    _close->setAccessibleName(texts.t(QStringLiteral("common.close")));
    _showReceived->setText(texts.t(QStringLiteral("monitor.show_recv")));
    _showQueries->setText(texts.t(QStringLiteral("monitor.show_query")));
    _pause->setText(texts.t(_pause->isChecked() ? QStringLiteral("monitor.resume") : QStringLiteral("monitor.pause")));
    _copy->setText(texts.t(QStringLiteral("monitor.copy")));
    _save->setText(texts.t(QStringLiteral("monitor.save")));
    _table->setAccessibleName(texts.t(QStringLiteral("monitor.title")));
    // The model ignores a list that does not have one title per column, so the direction column,
    // which shows only an arrow, gets an empty one.
    _model->setHeaderLabels({texts.t(QStringLiteral("monitor.column.time")),
                             texts.t(QStringLiteral("monitor.column.fixture")), QString(),
                             texts.t(QStringLiteral("monitor.column.command")),
                             texts.t(QStringLiteral("monitor.column.values")),
                             texts.t(QStringLiteral("monitor.column.bytes"))});
    // Value words in the user's language; a word without a translation (r, g, b) stays.
    _model->setWords([texts](const char *word) {
        // For "sent" the key is "monitor.value.sent". A lookup that hands the key back found no
        // translation, and the plain word is used. The lambda holds its own copy of texts, as the
        // model calls it long after this function has returned.
        const QString key = QStringLiteral("monitor.value.") + QLatin1String(word);
        const QString text = texts.t(key);
        return text == key ? QString::fromLatin1(word) : text;
    });
    _fixtureFilter->setAccessibleName(texts.t(QStringLiteral("monitor.filter_fixture")));
    _fixtureFilter->setToolTip(_fixtureFilter->accessibleName());
    // Renews the entry for all fixtures in the new language and keeps the choice; without a rig it
    // does nothing.
    _fillFixtureFilter();
    // Last, because the widths are measured from the titles set above.
    _fitColumns();
}
