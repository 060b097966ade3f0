/*
 * Puts a checklist of values, held by reference, into a dialog and edits it in place. The view
 * reads and writes entries through ChecklistItems, which keeps no copy and maps a row through
 * shown() to an index in entries(). A check made by mouse or Space ends in setData, which updates
 * the list and then, through a callback, the select-all box; a search or a click on that box
 * changes the list first and then resets the model. Edits reach the list at once, so rejecting the
 * dialog does not undo them here.
 */
#include "detail/qt/ValueChecklistDialog.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/format/NumberFormat.h"
#include "platform/ui/Dialogs.h"

namespace sorvane {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// The entries the search shows, each with its count and its check box, over the checklist.
class ChecklistItems : public QAbstractListModel {
public:
    // Keeps a reference, so the checklist must outlive the model. The class stands outside the
    // unnamed namespace because the header forward-declares it as sorvane::ChecklistItems.
    ChecklistItems(ValueChecklist& list, std::function<void()> checksChanged, QObject* parent)
        : QAbstractListModel(parent), list_(list), checksChanged_(std::move(checksChanged)) {}

    // Rows exist under the invalid root index; a valid parent gets 0, as Qt expects of a flat
    // list.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(list_.shown().size());
    }
    // An entry "Azul" with count 3 reads "Azul  (3)". Roles other than text and check state get an
    // empty QVariant, which leaves them to the view's defaults.
    QVariant data(const QModelIndex& index, int role) const override {
        const ChecklistEntry* e = entry(index);
        if (!e) return {};
        if (role == Qt::DisplayRole)
            return qs(e->text) + QStringLiteral("  (") + qs(formatPattern("#,##0", e->count)) +
                   QStringLiteral(")");
        if (role == Qt::CheckStateRole) return e->checked ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // The list changes before dataChanged goes out, since the view answers that signal by reading
    // data() again. The callback comes last, so the select-all state is worked out with the new
    // check included.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !entry(index)) return false;
        list_.setChecked(entryIndex(index), value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        checksChanged_();
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return entry(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                            : Qt::NoItemFlags;
    }
    // Goes through setData, not straight to the list, so that the repaint and the select-all
    // update happen as for a mouse click. An invalid index, as when the search matches nothing, is
    // ignored.
    void toggle(const QModelIndex& index) {
        if (const ChecklistEntry* e = entry(index))
            setData(index, e->checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // The search or "(Selecionar tudo)" changed what is shown or checked.
    void reload() {
        // The caller has already changed the list, so nothing stands between the two calls. The
        // reset makes the view reread its rows and drops its current index.
        beginResetModel();
        endResetModel();
    }

private:
    // If shown() holds 4 and 7, row 1 is entry 7. There is no range check here: setData calls this
    // after entry() has accepted the index, and entry() after its own test.
    int entryIndex(const QModelIndex& index) const {
        return list_.shown()[static_cast<std::size_t>(index.row())];
    }
    // Returns null for an invalid index or a row past the shown ones; data, setData, flags and
    // toggle rely on this as their bounds check.
    const ChecklistEntry* entry(const QModelIndex& index) const {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount({})) return nullptr;
        return &list_.entries()[static_cast<std::size_t>(entryIndex(index))];
    }

    ValueChecklist& list_;
    std::function<void()> checksChanged_;
};

namespace {

// Space toggles the current value of the list (the view alone would only select it).
class SpaceToggles : public QObject {
public:
    // The view is the parent, so it deletes the filter; the model is only borrowed.
    SpaceToggles(QListView* view, ChecklistItems* items) : QObject(view), view_(view), items_(items) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Space with a modifier such as Shift goes on to the view's own handling. Plain Space is
        // swallowed by returning true, so the view does not act on it as well.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            items_->toggle(view_->currentIndex());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView* view_;
    ChecklistItems* items_;
};

} // namespace

ValueChecklistDialog::ValueChecklistDialog(ValueChecklist& list, Confirm confirm, QWidget* parent)
    : QDialog(parent), list_(list), confirm_(std::move(confirm)) {
    setObjectName(QStringLiteral("dlgFiltrarValores"));
    setWindowTitle(qs(kValueFilterTitle) + QStringLiteral(" - ") + qs(list.fieldName()));
    auto* layout = new QVBoxLayout(this);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("edtPesquisa"));
    search_->setPlaceholderText(qs(kSearchHint));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);

    selectAll_ = new QCheckBox(qs(kSelectAll), this);
    selectAll_->setObjectName(QStringLiteral("chkSelecionarTudo"));
    // With three states, a click makes Qt step the box by itself; selectAllClicked then overwrites
    // that with the state worked out from the list.
    selectAll_->setTristate(true);
    layout->addWidget(selectAll_);

    items_ = new ChecklistItems(
        list_, [this] { showSelectAll(); }, this);
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("lstValores"));
    view_->setModel(items_);
    view_->setUniformItemSizes(true); // 10 000 values lay out at once
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->installEventFilter(new SpaceToggles(view_, items_));
    layout->addWidget(view_, 1);

    message_ = new QLabel(qs(list.tooMany()), this);
    message_->setObjectName(QStringLiteral("lblMensagem"));
    message_->setWordWrap(true);
    layout->addWidget(message_, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("btnOk"));
    ok_->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    layout->addWidget(buttons);

    // An empty tooMany() means the values can be listed. Otherwise its text replaces the search
    // box, select-all and the list, and Ok is disabled. The list and the message have the same
    // stretch, but one of them is hidden, so the other takes the free height.
    const bool listed = list.tooMany().empty();
    for (QWidget* w : std::initializer_list<QWidget*>{search_, selectAll_, view_})
        w->setVisible(listed);
    message_->setVisible(!listed);
    ok_->setEnabled(listed);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { searchChanged(t); });
    // clicked fires for the user's clicks and not for setCheckState, so showSelectAll can set the
    // box without starting selectAllClicked again.
    connect(selectAll_, &QCheckBox::clicked, this, [this] { selectAllClicked(); });
    // Ok runs confirmChoice instead of accept, so a refused choice can keep the dialog open.
    connect(ok_, &QPushButton::clicked, this, [this] { confirmChoice(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showSelectAll();
    if (items_->rowCount({}) > 0) view_->setCurrentIndex(items_->index(0, 0));
    resize(320, 420);
}

ValueChecklistDialog::~ValueChecklistDialog() = default;

// The order matters: the list is narrowed, the model reset, and only then the first row made
// current, because the reset clears the current index and Space needs one to act on.
void ValueChecklistDialog::searchChanged(const QString& text) {
    list_.setSearch(text.toUtf8().toStdString());
    items_->reload();
    if (items_->rowCount({}) > 0) view_->setCurrentIndex(items_->index(0, 0));
    showSelectAll();
}

// With 2 of 5 shown values checked the state is Partial, so a click checks all 5; the next click
// finds Checked and clears them.
void ValueChecklistDialog::selectAllClicked() {
    // A click checks every value shown, unless all are checked already: then it clears them.
    list_.setAllShown(list_.selectAllState() != CheckState::Checked);
    items_->reload();
    showSelectAll();
}

void ValueChecklistDialog::showSelectAll() {
    switch (list_.selectAllState()) {
    case CheckState::Checked:
        selectAll_->setCheckState(Qt::Checked);
        break;
    case CheckState::Partial:
        selectAll_->setCheckState(Qt::PartiallyChecked);
        break;
    case CheckState::Unchecked:
        selectAll_->setCheckState(Qt::Unchecked);
        break;
    }
}

// confirm_ returns no value on success and a reason otherwise. After a reason the checks stay as
// they were, so the user can change the choice and press Ok again.
void ValueChecklistDialog::confirmChoice() {
    if (std::optional<std::string> problem = confirm_()) {
        ui::showError(this, qs(*problem));
        return;
    }
    accept();
}

} // namespace sorvane
