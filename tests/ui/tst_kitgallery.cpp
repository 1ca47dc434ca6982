// The kit's gallery: every block of the kit on a page, photographed in both themes, checked by
// the screenshot harness and compared with the reference pictures in
// tests/fixtures/screenshots/kit (KORVANE_UPDATE_SCREENSHOTS=1 renews them). The harness's own
// checks are tested here too.
#include "core/AppLocalizations.h"
#include "net/HttpTransport.h"
#include "records/local/DecryptedEntry.h"
#include "records/options/OptionHelpers.h"
#include "services/AvatarPictures.h"
#include "state/DashboardEntryTypeWidget.h"
#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "state/ThemeStyle.h"
#include "support/Screenshots.h"
#include "storage/AppEnv.h"
#include "support/TestMain.h"
#include "ui/kit/AvatarCircle.h"
#include "ui/kit/AvatarView.h"
#include "ui/kit/Divider.h"
#include "ui/kit/EntryTypeChart.h"
#include "ui/kit/Glyph.h"
#include "ui/kit/GlyphTable.h"
#include "ui/kit/OptionDropdown.h"
#include "ui/kit/PasswordOccurenceBar.h"
#include "ui/kit/PasswordStrengthBar.h"
#include "ui/kit/Switch.h"
#include "ui/kit/placeholders/AccountShimmer.h"
#include "ui/kit/placeholders/EmptyData.h"
#include "ui/kit/placeholders/Indicator.h"
#include "ui/kit/placeholders/ListTileShimmer.h"
#include "ui/kit/placeholders/SectionDivider.h"
#include "ui/kit/placeholders/SectionHeader.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

using namespace korvane;
using namespace korvane::test;
using Layout = Screenshots::Layout;

namespace {

// ---- gallery pages ----

// A top-level page on the scaffold with a margin, holding the blocks in a grid.
struct Page {
    QWidget* window = new QWidget;
    QGridLayout* grid = new QGridLayout(window);
    Page()
    {
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setSpacing(16);
    }
    // A block under a caption (plain text naming it for the reviewer).
    void add(const QString& caption, QWidget* block, int row, int column, int rowSpan = 1, int columnSpan = 1)
    {
        auto* cell = new QWidget;
        auto* column_ = new QVBoxLayout(cell);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(4);
        auto* label = new QLabel(caption);
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
        column_->addWidget(label);
        column_->addWidget(block, 1);
        grid->addWidget(cell, row, column, rowSpan, columnSpan);
        for (int c = column; c < column + columnSpan; ++c)
            grid->setColumnStretch(c, 1);
    }
};

// Every colour role as a swatch with its name (painted: the names are not texts of the program).
class RoleSwatches : public QWidget {
public:
    explicit RoleSwatches(const Theme& theme) : m_theme(theme) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QList<ThemeRole>& roles = ThemeHelper::roles();
        const int columns = 6;
        const double cw = width() / double(columns);
        const double ch = 34;
        QFont font = this->font();
        font.setPixelSize(10);
        p.setFont(font);
        for (int i = 0; i < roles.size(); ++i) {
            const QRectF cell((i % columns) * cw, (i / columns) * ch, cw - 6, ch - 4);
            const QRectF swatch(cell.left(), cell.top(), 28, cell.height());
            // A checker under the swatch shows its transparency.
            for (int k = 0; k < 4; ++k)
                p.fillRect(QRectF(swatch.left() + (k % 2) * 14, swatch.top() + (k / 2) * 15, 14, 15), (k == 0 || k == 3) ? Qt::white : Qt::black);
            p.fillRect(swatch, ThemeHelper::color(roles[i], m_theme));
            p.setPen(ThemeHelper::getPlatformTextThemeColor(m_theme));
            p.drawText(cell.adjusted(34, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromLatin1(ThemeHelper::roleName(roles[i]).substr(3)));
        }
    }

private:
    const Theme& m_theme;
};

// Every glyph of the program's icon font, the card brands and a community icon.
class GlyphGrid : public QWidget {
public:
    explicit GlyphGrid(const Theme& theme) : m_theme(theme) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int cell = 36;
        const int columns = width() / cell;
        int i = 0;
        const QColor ink = ThemeHelper::getKorvaneIconsColor(m_theme);
        for (const GlyphRow& row : GlyphTable::rows()) {
            const QPointF at((i % columns) * cell + 6, (i / columns) * cell + 6);
            p.drawPixmap(at, Glyph::icon(row.codePoint, 24, ink));
            ++i;
        }
        i = (i / columns + 1) * columns;
        for (const char* type : {"visa", "american_express", "mastercard", "discover", "diners_club", "jcb"}) {
            const QRectF box((i % columns) * cell, (i / columns) * cell, cell - 2, cell - 2);
            p.fillRect(box, ThemeHelper::getDesktopChipColor(m_theme));
            p.drawPixmap(box.topLeft() + QPointF(5, 5), Glyph::icon(*ThemeHelper::getCreditCardIconFromType(QString::fromLatin1(type))));
            ++i;
        }
        p.drawPixmap(QPointF((i % columns) * cell + 6, (i / columns) * cell + 6),
                     Glyph::icon(IconFont::MaterialCommunityIcons, 983392, 24, ThemeHelper::getSuccessColor(m_theme)));
    }

private:
    const Theme& m_theme;
};

QWidget* coloursPage(Theme& theme)
{
    Page page;
    page.add(QStringLiteral("Colour roles"), new RoleSwatches(theme), 0, 0);
    return page.window;
}

QWidget* glyphsPage(Theme& theme)
{
    Page page;
    page.add(QStringLiteral("Icon glyphs, card brands, offline mark"), new GlyphGrid(theme), 0, 0);
    return page.window;
}

QWidget* shapedTile(const TileShape& shape, const QString& text)
{
    auto* tile = new QFrame;
    tile->setProperty(ThemeStyle::shapeProperty, QString::fromLatin1(shape.name));
    tile->setMinimumHeight(64);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(15, 10, 15, 10);
    layout->addWidget(new QLabel(text));
    return tile;
}

QWidget* shapesPage(Theme& theme)
{
    Page page;
    int column = 0;
    for (const TileShape* shape : TileShape::all())
        page.add(QString::fromLatin1(shape->name), shapedTile(*shape, QStringLiteral("Tile")), 0, column++);

    auto* card = new QFrame;
    card->setObjectName(QLatin1String(ThemeStyle::cardName));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(15, 15, 15, 15);
    cardLayout->addWidget(new SectionHeader(theme, ThemeRole::getDesktopSubtitleColor, QStringLiteral("Card title"), 14, 700));
    cardLayout->addWidget(new QLabel(QStringLiteral("A card takes the card colour and the round tile shape.")));
    cardLayout->addStretch();
    page.add(QStringLiteral("Card"), card, 1, 0, 1, 2);

    auto* group = new QWidget;
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        const TileShape* shape = TileShape::forGroupPosition(i, 3);
        auto* tile = new QFrame;
        tile->setProperty(ThemeStyle::shapeProperty, QString::fromLatin1(shape ? shape->name : ThemeStyle::squareTile));
        tile->setMinimumHeight(40);
        auto* l = new QHBoxLayout(tile);
        l->setContentsMargins(15, 0, 15, 0);
        l->addWidget(new QLabel(QStringLiteral("Grouped tile %1").arg(i + 1)));
        groupLayout->addWidget(tile);
        if (i < 2)
            groupLayout->addWidget(new Divider);
    }
    page.add(QStringLiteral("Grouped tiles and dividers"), group, 1, 2, 1, 2);

    auto* list = new QListWidget;
    for (const QString& row : {QStringLiteral("First row"), QStringLiteral("Selected row"), QStringLiteral("Third row")})
        list->addItem(row);
    list->setCurrentRow(1);
    list->setMinimumHeight(110);
    page.add(QStringLiteral("List rows"), list, 1, 4);

    auto* controls = new QWidget;
    auto* controlGrid = new QGridLayout(controls);
    controlGrid->setContentsMargins(0, 0, 0, 0);
    const auto control = [&](QAbstractButton* button, bool checked, bool enabled, int r, int c) {
        button->setCheckable(true);
        button->setChecked(checked);
        button->setEnabled(enabled);
        controlGrid->addWidget(button, r, c);
    };
    control(new Switch, true, true, 0, 0);
    control(new Switch, false, true, 0, 1);
    control(new Switch, true, false, 0, 2);
    control(new QCheckBox(QStringLiteral("Selected")), true, true, 1, 0);
    control(new QCheckBox(QStringLiteral("Not selected")), false, true, 1, 1);
    control(new QCheckBox(QStringLiteral("Disabled")), true, false, 1, 2);
    auto* radios = new QWidget;
    auto* radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    auto* on = new QRadioButton(QStringLiteral("Chosen"));
    on->setChecked(true);
    radioRow->addWidget(on);
    radioRow->addWidget(new QRadioButton(QStringLiteral("Other")));
    controlGrid->addWidget(radios, 2, 0, 1, 3);
    page.add(QStringLiteral("Switches, check boxes, radio buttons"), controls, 2, 0, 1, 2);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    for (const auto& [name, text] : {std::pair{"PrimaryButton", "Primary"}, std::pair{ThemeStyle::outlinedButtonName, "Outlined"},
                                     std::pair{ThemeStyle::textButtonName, "Text"}}) {
        auto* button = new QPushButton(QString::fromLatin1(text));
        button->setObjectName(QLatin1String(name));
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    page.add(QStringLiteral("Buttons"), buttons, 2, 2, 1, 2);

    auto* menu = new QMenu;
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(QStringLiteral("Open"));
    QAction* active = menu->addAction(QStringLiteral("Copy"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"))->setEnabled(false);
    menu->setActiveAction(active);
    menu->setFixedSize(menu->sizeHint().expandedTo(QSize(200, 0)));
    page.add(QStringLiteral("Menu"), menu, 2, 4);
    page.grid->setRowStretch(3, 1);
    return page.window;
}

QWidget* placeholdersPage(Theme& theme)
{
    Page page;
    EmptyData::Options server;
    server.serverLogo = true;
    EmptyData::Options tray{false, true, 50, 14};
    page.add(QStringLiteral("Empty data"), new EmptyData(theme, tr_(QStringLiteral("lblNoDataToDisplay"))), 0, 0);
    page.add(QStringLiteral("Empty data, server logo"), new EmptyData(theme, tr_(QStringLiteral("lblReportsAreNotVisibleInOfflineMode")), server), 0, 1);
    page.add(QStringLiteral("Empty data, app logo (tray)"), new EmptyData(theme, tr_(QStringLiteral("lblNothingToShow")), tray), 0, 2);
    page.add(QStringLiteral("Empty data, Personal"), EmptyData::personal(theme, tr_(QStringLiteral("NoAttachmentsFound"))), 0, 3);

    auto* sections = new QWidget;
    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(0);
    sectionColumn->addWidget(new SectionHeader(theme, ThemeRole::getDesktopSubtitleColor, QStringLiteral("Subtitle colour, 12"), 12, 400));
    sectionColumn->addWidget(new SectionDivider(20));
    sectionColumn->addWidget(new SectionHeader(theme, ThemeRole::getPlatformPrimaryColor, QStringLiteral("Brand blue, 16 bold"), 16, 700));
    sectionColumn->addWidget(new SectionDivider);
    sectionColumn->addWidget(new SectionHeader(theme, ThemeRole::getPlatformTextThemeColor, QStringLiteral("After a gap of 30"), 14, 400));
    sectionColumn->addStretch();
    page.add(QStringLiteral("Section headers and gaps"), sections, 1, 0);

    auto* legend = new QWidget;
    auto* legendColumn = new QVBoxLayout(legend);
    legendColumn->setContentsMargins(0, 0, 0, 0);
    const QList<QColor>& dots = ThemeHelper::avatarColors();
    legendColumn->addWidget(new Indicator(theme, dots[2], QStringLiteral("Credentials"), ThemeRole::getDashboardListTitle));
    legendColumn->addWidget(new Indicator(theme, dots[11], QStringLiteral("Websites"), ThemeRole::getDashboardListTitle));
    legendColumn->addWidget(new Indicator(theme, dots[6], QStringLiteral("Inherited text colour")));
    auto* narrow = new Indicator(theme, dots[12], QStringLiteral("A label longer than its row"), ThemeRole::getDashboardListTitle);
    narrow->setFixedWidth(120);
    legendColumn->addWidget(narrow);
    legendColumn->addStretch();
    page.add(QStringLiteral("Legend dots"), legend, 1, 1);

    auto* shimmers = new QWidget;
    auto* shimmerColumn = new QVBoxLayout(shimmers);
    shimmerColumn->setContentsMargins(0, 0, 0, 0);
    shimmerColumn->addWidget(new ListTileShimmer(theme));
    shimmerColumn->addWidget(new ListTileShimmer(theme, true, ShimmerSizeAvatar::Big));
    shimmerColumn->addWidget(new ListTileShimmer(theme, false));
    shimmerColumn->addStretch();
    page.add(QStringLiteral("List tile shimmers: small, big, no avatar"), shimmers, 1, 2);
    page.add(QStringLiteral("Account shimmer"), new AccountShimmer(theme), 1, 3);
    return page.window;
}

QWidget* phonePlaceholdersPage(Theme& theme)
{
    Page page;
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        column->addWidget(new ListTileShimmer(theme, true, ShimmerSizeAvatar::Big));
    page.add(QStringLiteral("Messages loading"), list, 0, 0);
    page.add(QStringLiteral("Nothing to show"), new EmptyData(theme, tr_(QStringLiteral("PleaseNavigateToASpaceToEnsureYourEntriesAreSynchronized"))), 1, 0);
    page.grid->setRowStretch(1, 1);
    return page.window;
}

// A row of blocks side by side, for pages that show several of one kind.
QWidget* rowOf(const QList<QWidget*>& blocks, int spacing = 12)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* block : blocks)
        layout->addWidget(block, 0, Qt::AlignVCenter);
    layout->addStretch();
    return row;
}

QWidget* columnOf(const QList<QWidget*>& blocks)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* block : blocks)
        layout->addWidget(block);
    layout->addStretch();
    return column;
}

records::DecryptedEntry entryOf(records::ConnectionType kind)
{
    records::DecryptedEntry entry;
    records::Connection connection;
    connection.setConnectionType(kind);
    entry.connection = connection;
    return entry;
}

QWidget* gaugesPage(Theme& theme)
{
    using L = records::PasswordQualityEstimator;
    Page page;
    const QMargins padding(0, 4, 0, 4);
    QList<QWidget*> expanding;
    for (L level : {L::veryWeak, L::weak, L::good, L::strong, L::veryStrong, L::perfect, L::popularPassword}) {
        auto* bar = new PasswordStrengthBar(theme, PasswordStrengthBar::Variant::Expanding, padding);
        bar->setLevel(level);
        expanding << bar;
    }
    page.add(QStringLiteral("Strength bar, expanding: very weak to perfect, popular"), columnOf(expanding), 0, 0, 2, 1);

    QList<QWidget*> fixed;
    for (L level : {L::weak, L::good, L::veryStrong}) {
        auto* bar = new PasswordStrengthBar(theme, PasswordStrengthBar::Variant::FixedSegment, padding);
        bar->setLevel(level);
        fixed << bar;
    }
    page.add(QStringLiteral("Strength bar, fixed segments: weak, good, very strong"), columnOf(fixed), 0, 1);

    QList<QWidget*> generator;
    for (std::optional<L> level : {std::optional<L>(L::strong), std::optional<L>(L::veryWeak), std::optional<L>()}) {
        auto* bar = new PasswordStrengthBar(theme, PasswordStrengthBar::Variant::Generator, {}, 40);
        bar->setLevel(level);
        generator << bar;
    }
    page.add(QStringLiteral("Strength bar, generator: strong, very weak, no level"), columnOf(generator), 1, 1);

    QList<QWidget*> occurrences;
    for (auto [count, total] : {std::pair{1, 5}, {2, 5}, {9, 100}, {5, 5}}) {
        auto* bar = new PasswordOccurenceBar(theme, padding);
        bar->setOccurrence(count, total);
        occurrences << bar;
    }
    page.add(QStringLiteral("Occurrence bar: 1 of 5, 2 of 5, 9 of 100, 5 of 5"), columnOf(occurrences), 0, 2, 2, 1);

    DashboardEntryTypeWidget model;
    QList<records::DecryptedEntry> entries;
    using C = records::ConnectionType;
    for (auto [kind, count] : {std::pair{C::Credential, 7}, {C::Group, 3}, {C::RDPConfigured, 5}, {C::Document, 2}, {C::DataEntry, 4}, {C::VPN, 1}})
        for (int i = 0; i < count; ++i)
            entries.append(entryOf(kind));
    model.initEntriesTypesChart(entries);
    auto* chart = new EntryTypeChart(theme);
    chart->setModel(model);
    chart->setMinimumHeight(260);
    page.add(QStringLiteral("Entry-type chart and legend"), chart, 2, 0, 1, 2);

    auto* offered = new OptionDropdown;
    offered->setOptions(records::SecureNoteTypeHelper::getSecureNoteTypeDropdown());
    offered->setStoredValue(QStringLiteral("2"));
    auto* kept = new OptionDropdown;
    kept->setOptions(records::PrivateKeyTypeHelper::getPrivateKeyTypeDropdownWithFourOptions());
    kept->setStoredValue(QStringLiteral("3")); // a member the list leaves out
    page.add(QStringLiteral("Option drop-downs: a value offered; a stored value the list leaves out"), columnOf({offered, kept}), 2, 2);
    page.grid->setRowStretch(3, 1);
    return page.window;
}

// The pictures of the avatar page come from a disk cache filled here, so the page never waits
// for a network.
AvatarPictures& galleryPictures()
{
    static QTemporaryDir folder;
    static HttpTransport transport;
    static AppEnv env;
    static AvatarPictures pictures(transport, env, folder.path());
    return pictures;
}

QUrl galleryPicture()
{
    const QUrl address(QStringLiteral("https://pictures.korvane.test/person.png"));
    AvatarPictures& pictures = galleryPictures();
    if (!pictures.cached(address)) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(QColor(0xFF2E7D6B));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFF3D9B1));
        p.drawEllipse(QRectF(20, 10, 24, 26));
        p.drawEllipse(QRectF(8, 40, 48, 40));
        p.end();
        QDir().mkpath(pictures.cacheFolder());
        image.save(pictures.cacheFile(address), "PNG");
    }
    return address;
}

QWidget* avatarsPage(Theme& theme)
{
    using records::Group;
    Page page;
    AvatarPictures* pictures = &galleryPictures();
    const auto view = [&](AvatarEntity entity, const std::function<void(AvatarArgs&)>& more = {}, bool server = false,
                          const AvatarContext& context = {}) -> QWidget* {
        AvatarArgs args;
        args.avatarEntity = std::move(entity);
        args.size = 40;
        args.radius = 24;
        args.fontSize = 16;
        if (more)
            more(args);
        if (server)
            return new PelmAvatar(theme, args, context, pictures);
        return new BusinessAvatar(theme, args, context, pictures);
    };
    const auto text = [](const char* name) { return AvatarEntity(QString::fromUtf8(name)); };

    page.add(QStringLiteral("Initials: one word, two, three, e-mail, leading blank, non-Latin, empty"),
             rowOf({view(text("Vault")), view(text("North Star")), view(text("north star gate")), view(text("ann.lee@example.org")),
                    view(text(" star gate")), view(text("Иван Петров")), view(text("Ωμέγα Άλφα")), view(text(""))}),
             0, 0, 1, 2);
    page.add(QStringLiteral("Disabled, nothing, server view sizes 24 / 40 / 56"),
             rowOf({view(text("North Star"), [](AvatarArgs& a) { a.enabled = false; }), view(AvatarEntity()),
                    view(text("North Star"), [](AvatarArgs& a) { a.size = 24; a.radius = 16; }, true), view(text("North Star"), {}, true),
                    view(text("North Star"), [](AvatarArgs& a) { a.size = 56; a.radius = 32; }, true)}),
             0, 2);

    records::Vault own;
    own.name = QStringLiteral("Mine");
    records::Vault system;
    system.id = QStringLiteral("00000000-0000-0000-0000-000000910ba1");
    Group member;
    member.isOrganizationMember = true;
    Group everyone;
    everyone.id = QStringLiteral("00000000-0000-0000-0000-000000000000");
    Group other;
    other.id = QStringLiteral("g-1");
    records::User service;
    service.name = QStringLiteral("Build bot");
    service.userType = 2;
    page.add(QStringLiteral("Private vault, system vault, organisation group, everyone, group, service user"),
             rowOf({view(own, [](AvatarArgs& a) { a.isUserVault = true; }), view(system), view(member), view(everyone), view(other),
                    view(service)}),
             1, 0, 1, 2);

    AvatarContext offline;
    offline.cloudUserCanAccessOffline = true;
    records::Vault loaded;
    loaded.name = QStringLiteral("Team vault");
    loaded.offlineEntriesLoaded = true;
    records::PelmVault repository;
    repository.name = QStringLiteral("Repository");
    repository.offlineEntriesLoaded = true;
    records::User admin;
    admin.id = QStringLiteral("u-admin");
    admin.name = QStringLiteral("Ada Admin");
    admin.isAdministrator = true;
    records::User owner = admin;
    owner.id = QStringLiteral("u-owner");
    owner.name = QStringLiteral("Olle Owner");
    offline.organisationOwnerId = QStringLiteral("u-owner");
    const auto badge = [](AvatarArgs& a) { a.showBadge = true; };
    page.add(QStringLiteral("Badges: offline vault (cloud, server), administrator, owner, asked without a reason"),
             rowOf({view(loaded, badge, false, offline), view(repository, badge, true), view(admin, badge, false, offline),
                    view(owner, badge, false, offline), view(text("North Star"), badge)}),
             1, 2);

    records::User pictured = admin;
    pictured.gravatarUrl = galleryPicture().toString();
    records::User missing = admin;
    missing.name = QStringLiteral("Mia Missing");
    missing.gravatarUrl = QStringLiteral("https://pictures.korvane.test/missing.png");
    records::PelmAccountInfoEntity account;
    account.displayName = QStringLiteral("Sam Server");
    account.gravatarUrl = galleryPicture().toString();
    page.add(QStringLiteral("Pictures: administrator with and without badge icon, server account, failed picture, e-mail without service"),
             rowOf({view(pictured, badge, false, offline), view(pictured, {}, false, offline), view(account, {}, true),
                    view(missing, {}, false), view(text("ann@example.org"), [](AvatarArgs& a) { a.isGravatar = true; a.avatarCircleValue = QStringLiteral("Ann Lee"); })}),
             2, 0, 1, 2);

    AvatarCircle::Options initials{QStringLiteral("North Star"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    AvatarCircle::Options small = initials;
    small.width = small.height = 20.0;
    AvatarCircle::Options coloured = initials;
    coloured.color = ThemeHelper::avatarColors()[3];
    coloured.width = coloured.height = 44.0;
    AvatarCircle::Options icon;
    icon.value = QStringLiteral("Web");
    icon.icon = IconGlyph{IconFont::VarnholtIcons, AvatarRules::kGroupIcon, 20, Qt::white};
    icon.padding = QMarginsF(5, 5, 5, 5);
    AvatarCircle::Options empty;
    page.add(QStringLiteral("Simple circles: initials, shrunk to 20, given colour, icon, empty"),
             rowOf({new AvatarCircle(theme, initials), new AvatarCircle(theme, small), new AvatarCircle(theme, coloured),
                    new AvatarCircle(theme, icon), new AvatarCircle(theme, empty)}),
             2, 2);
    page.grid->setRowStretch(3, 1);
    return page.window;
}

// ---- the gallery's table ----

struct GalleryBlock {
    const char* name; // "kit/<name>": screenshot and reference picture
    Layout layout;
    std::function<QWidget*(Theme&)> build;
};

const QList<GalleryBlock>& galleryBlocks()
{
    static const QList<GalleryBlock> blocks = {
        // Theme, glyphs and placeholders.
        {"kit/colours", Layout::Desktop, coloursPage},
        {"kit/shapes", Layout::Desktop, shapesPage},
        {"kit/glyphs", Layout::Desktop, glyphsPage},
        {"kit/placeholders", Layout::Desktop, placeholdersPage},
        {"kit/placeholders_phone", Layout::Phone, phonePlaceholdersPage},
        // Dialogs, transient messages, busy indicator, bottom sheet, tips and routes.

        // Option tables, secret paths, countries, strength bars, chart, type labels, enum printers.
        {"kit/gauges", Layout::Desktop, gaugesPage},
        // Avatars.
        {"kit/avatars", Layout::Desktop, avatarsPage},

    };
    return blocks;
}

QWidget* pageWith(QWidget* content)
{
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(40, 40, 40, 40);
    if (content)
        layout->addWidget(content);
    layout->addStretch();
    return window;
}

} // namespace

class TestKitGallery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gallery_data()
    {
        QTest::addColumn<int>("block");
        for (int i = 0; i < galleryBlocks().size(); ++i)
            QTest::newRow(galleryBlocks()[i].name) << i;
    }
    void gallery()
    {
        QFETCH(int, block);
        const GalleryBlock& entry = galleryBlocks()[block];
        Theme theme;
        std::unique_ptr<QWidget> page(entry.build(theme));
        const QString name = QString::fromLatin1(entry.name);
        const Screenshots::Shot shot = Screenshots::take(page.get(), name, theme, entry.layout);
        QVERIFY2(shot.problems.isEmpty(), qPrintable(shot.problems.join(QStringLiteral("; "))));
        const QString light = Screenshots::compare(shot.light, name + QStringLiteral(".light"));
        const QString dark = Screenshots::compare(shot.dark, name + QStringLiteral(".dark"));
        QVERIFY2(light.isEmpty(), qPrintable(light));
        QVERIFY2(dark.isEmpty(), qPrintable(dark));
    }

    // The harness fails a page that is blank, off the scaffold, shows a key or draws a glyph
    // without a mapping; a page without any of that passes.
    void harnessFindsFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("times"); // once per theme; a glyph drawn once is reported once
        QTest::newRow("sound page") << 0 << "" << 0;
        QTest::newRow("blank") << 1 << "is blank" << 2;
        QTest::newRow("background off the scaffold") << 2 << "not the scaffold colour" << 2;
        QTest::newRow("untranslated key") << 3 << "untranslated key \"lblNoDataToDisplay\"" << 2;
        QTest::newRow("key the table lacks") << 4 << "untranslated key \"EntryAttachmentsNotLoaded\"" << 2;
        QTest::newRow("unmapped glyph") << 5 << "glyph U+E001" << 1;
    }
    void harnessFindsFaults()
    {
        QFETCH(int, fault);
        QFETCH(QString, problem);
        QFETCH(int, times);
        Theme theme;
        Glyph::takeUnmapped();
        QWidget* content = nullptr;
        switch (fault) {
        case 0:
            content = new QLabel(tr_(QStringLiteral("lblNoDataToDisplay")));
            break;
        case 1:
            break;
        case 2:
            content = new QLabel(QStringLiteral("Text"));
            break;
        case 3:
            content = new QLabel(QStringLiteral("lblNoDataToDisplay"));
            break;
        case 4:
            content = new QPushButton(QStringLiteral("EntryAttachmentsNotLoaded"));
            break;
        case 5: {
            auto* icon = new QLabel;
            icon->setPixmap(Glyph::icon(0xE001, 40, Qt::black));
            content = icon;
            break;
        }
        }
        std::unique_ptr<QWidget> page(pageWith(content));
        if (fault == 2) {
            page->setObjectName(QStringLiteral("OffScaffold"));
            page->setAttribute(Qt::WA_StyledBackground);
            page->setStyleSheet(QStringLiteral("#OffScaffold { background: #ff336699; }"));
        }
        const QStringList problems = Screenshots::check(page.get(), QStringLiteral("harness/fault_%1").arg(fault), theme);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
            return;
        }
        QCOMPARE(problems.filter(problem).size(), times);
    }

    void keyShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("key");
        QTest::newRow("label key") << "lblSettings" << true;
        QTest::newRow("key in the English table") << "AnErrorOccured" << true;
        QTest::newRow("joined words") << "NoAttachmentsFound" << true;
        QTest::newRow("translated") << "Settings" << false;
        QTest::newRow("sentence") << "No data to display" << false;
        QTest::newRow("product name") << "PowerShell" << false;
        QTest::newRow("short capitals") << "OK" << false;
        QTest::newRow("word with one capital") << "Korvane" << false;
    }
    void keyShapes()
    {
        QFETCH(QString, text);
        QFETCH(bool, key);
        QCOMPARE(Screenshots::isUntranslatedKey(text), key);
    }

    // A picture that moved against its reference fails with where it differs; within the
    // tolerance it passes.
    void referenceTolerance()
    {
        if (qEnvironmentVariable("KORVANE_UPDATE_SCREENSHOTS") == QStringLiteral("1"))
            QSKIP("references are being written");
        QImage reference(QStringLiteral(KORVANE_TEST_FIXTURES "/screenshots/kit/shapes.light.png"));
        QVERIFY(!reference.isNull());
        QImage nearly = reference.convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < 200; ++x)
            nearly.setPixel(x, 5, qRgb(255, 0, 255));
        QCOMPARE(Screenshots::compare(nearly, QStringLiteral("kit/shapes.light")), QString());
        QImage moved = nearly;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                moved.setPixel(x, y, qRgb(255, 0, 255));
        QVERIFY(Screenshots::compare(moved, QStringLiteral("kit/shapes.light")).contains(QStringLiteral("pixels differ")));
        QVERIFY(Screenshots::compare(moved.scaled(100, 100), QStringLiteral("kit/shapes.light")).contains(QStringLiteral("100 x 100")));
    }
};

KORVANE_TEST_MAIN(TestKitGallery)
#include "tst_kitgallery.moc"
