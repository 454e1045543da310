/*
 * Builds the modal settings dialog: three checkable page buttons switch a stacked widget between
 * an About page with the language chooser, a Save page with the picture and video folders, and a
 * Format page with the picture and video format radio buttons. The controls write straight into
 * values that are not members of this class (photoPath, videoPath, photoFormat, videoFormat,
 * languageId), so there is no separate apply step. The language list must be filled before initUi,
 * because the About page reads it. showFrame(true) blocks in exec() until accept() or a close ends
 * the dialog.
 */
#include "panels/ISettingFrame.h"

#include "app/IConfigureService.h"
#include "app/RestartRequest.h"
#include "app/SettingsVariables.h"
#include "ui/kit/Gradients.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/UiMetrics.h"

#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// %1 is the background for hover and pressed, %2 for the checked page; createPageButton fills them
// with gradientB and gradientA.
const QString pageButtonStyle
    = QStringLiteral("QToolButton{border:none;color:white;}QToolButton:hover{color:rgb(235,120,7);background-color:%1;}"
                     "QToolButton:pressed{color:rgb(235,120,7);background-color:%1;}"
                     "QToolButton:checked{color:rgb(235,120,7);background-color:%2;}");
// %1 is the indicator's side and %2 its corner radius; half the side gives a round dot, 16 and 8
// at scale 1.
const QString radioButtonStyle = QStringLiteral(
    "QRadioButton { color:white; background-color:transparent; border:none;}QRadioButton::indicator "
    "{width:%1px;height:%1px;border-radius:%2px}QRadioButton::indicator:checked {background-color:rgb(51,133,255);}"
    "QRadioButton::indicator:unchecked {background-color:white;}");
// createAboutPage fills the seven placeholders in order: border and vertical padding, side
// padding, corner radius, drop-down width, box height, item height and arrow size, each scaled by
// uiScale.
const QString comboBoxStyle = QStringLiteral(
    "QComboBox{border:%1px solid gray;border-radius:%3px;padding:%1px %2px %1px %2px;height:%5px;min-width:5em;}"
    "QComboBox QAbstractItemView::item{height:%6px;}"
    "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;width:%4px;"
    "border-left-width:%1px;border-left-color:darkgray;border-left-style:solid;"
    "border-top-right-radius:%3px;border-bottom-right-radius:%3px;}"
    "QComboBox::down-arrow{width:%7px;height:%7px;image:url(:/ui/ui/downArrow.svg);}");
const QString labelStyle = QStringLiteral("color:white;background-color:transparent;");
const QString groupStyle = QStringLiteral("color:white;background-color: transparent;");
// Picture formats take radio indices 1 to 4 and video formats 5 to 8; the first of each list is
// the fallback checkCurrentFormats uses for an unknown format.
const QString pictureFormats[]
    = { QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("tiff"), QStringLiteral("bmp") };
const QString videoFormats[]
    = { QStringLiteral("mp4"), QStringLiteral("flv"), QStringLiteral("avi"), QStringLiteral("mov") };
// The only answer that lets a language change go ahead; any other answer reverts the combo box.
const int restartAnswer = QMessageBox::Ok;

QFont dialogFont(int points, bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    // Point size is scaled with uiScale; weight 75 is bold and 50 normal on Qt's older weight
    // scale.
    font.setPointSize(scaledFontSize(points, uiScale));
    font.setWeight(bold ? 75 : 50);
    return font;
}

QWidget* translucentPage()
{
    auto* page = new QWidget;
    // The page paints no background of its own over the dialog's.
    page->setAttribute(Qt::WA_TranslucentBackground);
    return page;
}

QLabel* pageLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(labelStyle);
    label->setFont(dialogFont(12, true));
    return label;
}

QGroupBox* pageGroup(const QString& title)
{
    auto* group = new QGroupBox(title);
    group->setFont(dialogFont(12, true));
    group->setStyleSheet(groupStyle);
    return group;
}

int scaled(double value)
{
    // Truncates toward zero after scaling: 650 at scale 1.25 gives 812.
    return static_cast<int>(value * uiScale);
}

// The Save and Format pages: the picture group above the video group.
QWidget* groupsPage(QWidget* pictures, QWidget* videos)
{
    QWidget* page = translucentPage();
    auto* column = new QVBoxLayout(page);
    const int margin = scaled(20);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(pictures);
    column->addSpacing(margin);
    column->addWidget(videos);
    // The stretch keeps both groups at the top when the page is taller than they need.
    column->addStretch();
    return page;
}

} // namespace

ISettingFrame::ISettingFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Settings"), true, parent)
    , app(app)
    , pageStack(nullptr)
    , aboutButton(nullptr)
    , saveButton(nullptr)
    , formatButton(nullptr)
    , photoPathEdit(nullptr)
    , videoPathEdit(nullptr)
{
    // Filled before initUi because createAboutPage adds one combo-box entry per item and selects
    // the one matching languageId.
    createLanguageList();
    initUi();
    setMovable(true);
    setRoundedBackground(true);
}

ISettingFrame::~ISettingFrame()
{
    // The list owns its LanguageItem objects, so they are deleted here.
    clearLanguageList();
}

void ISettingFrame::showFrame(const bool& show)
{
    // Hiding goes through accept(), which ends the exec() begun by an earlier showFrame(true).
    if (!show) {
        accept();
        return;
    }
    // Each opening starts on the About page, whatever page was shown last.
    showPage(0);
    // The picture export may have changed the photo format since the last opening.
    checkCurrentFormats();
    if (QWidget* owner = parentWidget()) {
        const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
        // Centred on the parent in global coordinates: a 1000 by 700 parent at (100,50) and a 650
        // by 450 dialog give (275,175).
        move(origin.x() + (owner->width() - width()) / 2, origin.y() + (owner->height() - height()) / 2);
    }
    // Returns only when the dialog closes.
    exec();
}

void ISettingFrame::createLanguageList()
{
    // Cleared first so a repeated call does not leave earlier items behind; one entry is added.
    clearLanguageList();
    languageList.append(new LanguageItem { QStringLiteral("1033"), tr("English") });
}

void ISettingFrame::initUi()
{
    // 650 by 450, scaled.
    setFixedSize(scaled(650), scaled(450));

    aboutButton = createPageButton(tr("About"));
    saveButton = createPageButton(tr("Save"));
    formatButton = createPageButton(tr("Format"));

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(0);
    buttonColumn->addWidget(aboutButton);
    buttonColumn->addWidget(saveButton);
    buttonColumn->addWidget(formatButton);
    buttonColumn->addStretch();

    pageStack = new QStackedWidget;
    pageStack->setAttribute(Qt::WA_TranslucentBackground);
    // Page order must match the indices showPage and the button connections use: 0 About, 1 Save,
    // 2 Format.
    pageStack->addWidget(createAboutPage());
    pageStack->addWidget(createSavePage());
    pageStack->addWidget(createFormatPage());

    // A plain label serves as the vertical divider: opaque black, with corners rounded by half its
    // width.
    auto* separator = new QLabel;
    const int separatorWidth = static_cast<int>(2 * uiScaleY);
    separator->setFixedWidth(separatorWidth);
    separator->setStyleSheet(QStringLiteral("background-color:rgba(%1,%2,%3,%4);border-radius:%5")
                                 .arg(0)
                                 .arg(0)
                                 .arg(0)
                                 .arg(255)
                                 .arg(separatorWidth / 2));

    auto* layout = new QHBoxLayout(this);
    // Only the top margin is set, scaled by uiScaleY; the content reaches the other three edges.
    layout->setContentsMargins(0, static_cast<int>(30 * uiScaleY), 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttonColumn);
    layout->addWidget(separator);
    layout->addWidget(pageStack);

    const QList<QToolButton*> pageButtons { aboutButton, saveButton, formatButton };
    // Each button captures its own index; they share no button group, so showPage unchecks the
    // others itself.
    for (int index = 0; index < pageButtons.size(); ++index)
        connect(
            pageButtons[index], &QToolButton::clicked, this, [this, index] { showPage(index); }, Qt::DirectConnection);
}

QToolButton* ISettingFrame::createPageButton(const QString& text)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setFont(dialogFont(12, true));
    button->setFixedSize(scaled(120), scaled(35));
    // Checkable so the current page's button stays highlighted through the :checked style.
    button->setCheckable(true);
    button->setStyleSheet(pageButtonStyle.arg(gradientB, gradientA));
    return button;
}

QRadioButton* ISettingFrame::createRadioButton(const int& index, const QString& format)
{
    auto* button = new QRadioButton(format);
    button->setFont(dialogFont(10, false));
    button->setStyleSheet(radioButtonStyle.arg(16 * uiScale).arg(8 * uiScale));
    // The index tells picture (1 to 4) from video (5 to 8); slRadioButtonClicked and
    // checkCurrentFormats read both properties back instead of keeping a separate map.
    button->setProperty("index", index);
    button->setProperty("format", format);
    connect(button, SIGNAL(clicked()), this, SLOT(slRadioButtonClicked()));
    // Kept so checkCurrentFormats can find a button by its format text.
    formatButtons.append(button);
    return button;
}

QWidget* ISettingFrame::createAboutPage()
{
    auto* languageBox = new QComboBox;
    languageBox->setView(new QListView);
    languageBox->setFont(dialogFont(10, false));
    languageBox->view()->setFont(dialogFont(10, false));
    languageBox->setFixedWidth(scaled(200));
    languageBox->setStyleSheet(comboBoxStyle.arg(uiScale)
                                   .arg(2 * uiScale)
                                   .arg(3 * uiScale)
                                   .arg(30 * uiScale)
                                   .arg(25 * uiScale)
                                   .arg(25 * uiScale)
                                   .arg(20 * uiScale));
    // Each item's id is stored as the entry's user data, which findData and currentData compare
    // with languageId.
    for (const LanguageItem* item : qAsConst(languageList))
        languageBox->addItem(item->name, item->id);
    // Exact, case-sensitive match; when languageId is not listed the box stays on its first entry.
    const int current = languageBox->findData(languageId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (current >= 0)
        languageBox->setCurrentIndex(current);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(scaled(30));
    form->addRow(pageLabel(tr("Software:")), pageLabel(appName));
    form->addRow(pageLabel(tr("Language switch:")), languageBox);
    form->addRow(pageLabel(tr("Software Version:")), pageLabel(appVersion));

    QLabel* company = pageLabel(companyName);
    company->setAlignment(Qt::AlignCenter);
    auto* companyRow = new QHBoxLayout;
    companyRow->addStretch();
    companyRow->addWidget(company);
    companyRow->addStretch();

    QWidget* page = translucentPage();
    auto* column = new QVBoxLayout(page);
    const int margin = scaled(20);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addLayout(form);
    column->addStretch();
    column->addLayout(companyRow);

    // Connected after the current index is set, so filling and selecting above raise no restart
    // prompt.
    connect(languageBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slCurrentIndexChanged(int)));
    return page;
}

QWidget* ISettingFrame::createSavePage()
{
    QWidget* pictures = createFolderGroup(
        tr("Picture"), &photoPath, tr("View picture file path"), tr("Setup picture file path"), &photoPathEdit);
    QWidget* videos = createFolderGroup(
        tr("Video"), &videoPath, tr("View video file path"), tr("Setup video file path"), &videoPathEdit);

    return groupsPage(pictures, videos);
}

// Builds one folder group and hands its line edit back through `field`; `folder` must outlive the
// dialog, since both button lambdas keep the pointer and read or write through it.
QWidget* ISettingFrame::createFolderGroup(
    const QString& title, QString* folder, const QString& viewText, const QString& setupText, QLineEdit** field)
{
    QGroupBox* group = pageGroup(title);

    auto* edit = new QLineEdit(*folder);
    edit->setFont(dialogFont(10, false));
    // Read-only: the folder changes only through chooseFolder, after confirmation.
    edit->setReadOnly(true);
    edit->setFixedHeight(scaled(30));
    edit->setStyleSheet(
        QStringLiteral("border:none;color:black;background-color:white;border-radius:%1px;").arg(6 * uiScale));
    *field = edit;

    auto* viewButton = new IIToolButton(0, viewText, 180, 35, 1, false, nullptr);
    viewButton->setToolTip(QString());
    auto* setupButton = new IIToolButton(0, setupText, 250, 35, 1, false, nullptr);
    setupButton->setToolTip(QString());

    auto* form = new QFormLayout(group);
    form->setSpacing(scaled(10));
    form->addRow(edit);
    form->addRow(viewButton, setupButton);

    // Opens the folder as it stands at click time, not as it was when the group was built.
    connect(
        viewButton, &IIToolButton::sgButtonClick, this,
        [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(*folder)); }, Qt::DirectConnection);
    connect(
        setupButton, &IIToolButton::sgButtonClick, this, [this, folder, edit] { chooseFolder(folder, edit); },
        Qt::DirectConnection);
    return group;
}

void ISettingFrame::chooseFolder(QString* folder, QLineEdit* field)
{
    // An empty start directory leaves the starting place to QFileDialog.
    const QString chosen
        = QFileDialog::getExistingDirectory(parentWidget(), tr("Open"), QString(), QFileDialog::ShowDirsOnly);
    // Cancelling the chooser gives an empty string and leaves the folder as it was.
    if (chosen.isEmpty())
        return;
    // Only an Ok answer stores the choice.
    if (IMsgBox::message(tr("Confirm modification?"), IMsgBox::OkCancel, QObject::tr("Lumidra"), this)
        != QMessageBox::Ok)
        return;
    *folder = chosen + QLatin1Char('/');
    // The stored value keeps the appended slash: choosing /data/shots shows /data/shots/.
    field->setText(*folder);
}

QWidget* ISettingFrame::createFormatPage()
{
    QGroupBox* pictures = pageGroup(tr("Picture"));
    auto* pictureRow = new QHBoxLayout(pictures);
    pictureRow->setMargin(static_cast<int>(15 * uiScale));
    // The loop bounds match the four entries of each format array.
    for (int i = 0; i < 4; ++i)
        pictureRow->addWidget(createRadioButton(i + 1, pictureFormats[i]));

    QGroupBox* videos = pageGroup(tr("Video"));
    auto* videoRow = new QHBoxLayout(videos);
    videoRow->setMargin(static_cast<int>(15 * uiScale));
    for (int i = 0; i < 4; ++i)
        videoRow->addWidget(createRadioButton(i + 5, videoFormats[i]));

    // The buttons exist only from here on, so they are checked here as well as on each opening.
    checkCurrentFormats();

    return groupsPage(pictures, videos);
}

void ISettingFrame::checkCurrentFormats()
{
    // For one kind of format, finds the button whose text equals `format` and the fallback's
    // button; buttons of the other kind are skipped by index, above 4 meaning video.
    auto check = [this](const QString& format, bool video, const QString& fallback) {
        QRadioButton* match = nullptr;
        QRadioButton* fallbackButton = nullptr;
        for (QRadioButton* button : qAsConst(formatButtons)) {
            if ((button->property("index").toInt() > 4) != video)
                continue;
            const QString text = button->property("format").toString();
            if (text == format)
                match = button;
            if (text == fallback)
                fallbackButton = button;
        }
        // If neither is found nothing is checked; radio buttons sharing a group box are
        // auto-exclusive, so checking one unchecks its siblings.
        if (QRadioButton* checked = match ? match : fallbackButton)
            checked->setChecked(true);
    };
    check(photoFormat, false, pictureFormats[0]);
    check(videoFormat, true, videoFormats[0]);
}

void ISettingFrame::slCurrentIndexChanged(int)
{
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        return;
    // The chosen entry's id, as stored by createAboutPage.
    const QString id = box->currentData().toString();
    // Choosing the language already in effect does nothing.
    if (id == languageId)
        return;
    QWidget* mainWindow = parentWidget();
    const int answer = IMsgBox::message(tr("Restart the software, to activate the language setting."),
        IMsgBox::OkCancel, QObject::tr("Lumidra"), mainWindow);
    // On refusal the box returns to languageId's entry under a QSignalBlocker, so the revert does
    // not run this slot again.
    if (answer != restartAnswer) {
        const int current = box->findData(languageId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (current >= 0) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(current);
        }
        return;
    }
    // The id is stored and handed to IConfigureService before anything closes.
    languageId = id;
    IConfigureService::instance()->setLanguageId(id);
    // accept() ends the dialog's exec() before the main window is closed.
    accept();
    if (mainWindow)
        mainWindow->close();
    // The new process starts once this one has given up the single-instance guard.
    RestartRequest::request();
}

void ISettingFrame::slRadioButtonClicked()
{
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (!button)
        return;
    // An index above 4 marks a video format, otherwise a picture format; the button's text becomes
    // the format in effect.
    const int index = button->property("index").toInt();
    const QString format = button->property("format").toString();
    if (index > 4) {
        videoFormat = format;
        qDebug().noquote() << "video format: " + format;
    } else {
        photoFormat = format;
        qDebug().noquote() << "picture format: " + format;
    }
}

void ISettingFrame::showPage(int index)
{
    // Keeps the page and the highlighted button in step; an index outside 0..2 checks no button.
    pageStack->setCurrentIndex(index);
    aboutButton->setChecked(index == 0);
    saveButton->setChecked(index == 1);
    formatButton->setChecked(index == 2);
}

void ISettingFrame::clearLanguageList()
{
    // Deletes the items the list owns before emptying it; used by createLanguageList and the
    // destructor.
    qDeleteAll(languageList);
    languageList.clear();
}
