/*
 * The start-up control panel, a fixed 377 by 439 window with the logo, the title, a picture that
 * opens the catalogue window, a quit button and an about button. Three timers drive it: Timer1
 * fades the window in, TimerAutoOpen counts down from construction and opens the catalogue by
 * itself, and TimerAutoClose counts down when the panel shows again after the catalogue was
 * opened. relier must run before any timer fires or any click, because the catalogue window and
 * the about box are reached through the pointers it stores. An accepted close fades the window out
 * and emits fermee.
 */
#include "app/TKinoluxPC.h"

#include "catalogue/Commande.h"
#include "chrome/Ecran.h"
#include "chrome/Hint.h"
#include "chrome/Images.h"
#include "chrome/PaintBox.h"
#include "chrome/TAboutBox.h"
#include "chrome/TImage.h"
#include "chrome/TTransparentWnd.h"
#include "chrome/Titre.h"
#include "chrome/UKinoluxGraphic.h"
#include "views/TKinoluxFPrincipale.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString titre = u"Orvandel Kinolux  2007"_s;

QLabel *placerTitre(QWidget *parent, const QString &nom, const QColor &couleur, int x, int y)
{
    QLabel *label = creerTitre(parent, nom, titre, couleur);
    label->setGeometry(x, y, 377, 16);
    return label;
}

} // namespace

TKinoluxPC::TKinoluxPC(Dialogues &dialogues, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_dialogues(dialogues)
    , m_fondEcran(new PaintBox(this))
    , m_logoKinolux(new QLabel(this))
    , m_lbTitre2(placerTitre(this, u"lbTitre2"_s, Qt::black, 2, 113))
    , m_blTitre1(placerTitre(this, u"blTitre1"_s, Qt::white, 0, 112))
    , m_centerPanel(new QFrame(this))
    , m_image1(new TImage(m_centerPanel))
    , m_boutonQuitter(new PaintBox(this))
    , m_boutonAPropos(new TImage(this))
    , m_label1(new QLabel(u" "_s, this))
    , m_transparentWnd1(new TTransparentWnd(this))
    , m_timer1(new QTimer(this))
    , m_timerAutoOpen(new QTimer(this))
    , m_timerAutoClose(new QTimer(this))
{
    setObjectName(u"KinoluxPC"_s);
    setWindowTitle(titre);
    setFixedSize(377, 439);
    setFont(QFont(u"MS Sans Serif"_s, 8));

    m_fondEcran->setObjectName(u"fondEcran"_s);
    m_fondEcran->setGeometry(rect());
    // The background box covers the whole window and is lowered beneath every other child, so the
    // children paint over it.
    m_fondEcran->lower();
    connect(m_fondEcran, &PaintBox::peindre, this, &TKinoluxPC::fondEcranPaint);

    m_logoKinolux->setObjectName(u"logoKinolux"_s);
    m_logoKinolux->setGeometry((377 - 249) / 2, 6, 249, 97);
    m_logoKinolux->setScaledContents(true);
    m_logoKinolux->setPixmap(QPixmap::fromImage(Images::logo()));
    m_blTitre1->raise();

    m_centerPanel->setObjectName(u"centerPanel"_s);
    m_centerPanel->setGeometry((377 - 279) / 2, 144, 279, 234);
    m_centerPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_centerPanel->setAutoFillBackground(true);
    QPalette blanc = m_centerPanel->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    m_centerPanel->setPalette(blanc);
    auto *shape1 = new QFrame(m_centerPanel);
    shape1->setObjectName(u"Shape1"_s);
    shape1->setGeometry(1, 1, 277, 232);
    shape1->setAutoFillBackground(true);
    shape1->setPalette(blanc);
    shape1->lower();

    m_image1->setObjectName(u"Image1"_s);
    m_image1->setGeometry(1, 1, 277, 232);
    m_image1->setCenter(true);
    m_image1->setProportional(true);
    m_image1->setPicture(QPixmap::fromImage(Images::ouvrirCatalogue()));
    definirHint(*m_image1, u"Ouvir la fenêtre principale"_s, false);
    m_image1->setCursor(Qt::PointingHandCursor);
    connect(m_image1, &TImage::clic, this, &TKinoluxPC::Image1Click);

    m_boutonQuitter->setObjectName(u"boutonQuitter"_s);
    // Centred across the window, its bottom 12 pixels above the window's bottom: x = (377 - 121) /
    // 2 = 128, y = 439 - 25 - 12 = 402.
    m_boutonQuitter->setGeometry((377 - 121) / 2, 439 - 25 - 12, 121, 25);
    definirHint(*m_boutonQuitter, u"Quitter l'application"_s, false);
    connect(m_boutonQuitter, &PaintBox::peindre, this, &TKinoluxPC::boutonQuitterPaint);
    connect(m_boutonQuitter, &PaintBox::clic, this, &TKinoluxPC::boutonQuitterClick);

    m_boutonAPropos->setObjectName(u"boutonAPropos"_s);
    // Bottom-right corner, 8 pixels from the right edge and 4 from the bottom: x = 328, y = 394.
    m_boutonAPropos->setGeometry(377 - 41 - 8, 439 - 41 - 4, 41, 41);
    m_boutonAPropos->setCenter(true);
    m_boutonAPropos->setProportional(true);
    m_boutonAPropos->setPicture(QPixmap::fromImage(Images::aPropos()));
    definirHint(*m_boutonAPropos, u"A propos..."_s, false);
    connect(m_boutonAPropos, &TImage::clic, this, &TKinoluxPC::boutonAProposClick);

    m_label1->setObjectName(u"Label1"_s);
    QFont gras = font();
    gras.setBold(true);
    m_label1->setFont(gras);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setGeometry(0, 382, 377, 16);

    m_transparentWnd1->setObjectName(u"TransparentWnd1"_s);
    m_transparentWnd1->setPercent(100);

    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &TKinoluxPC::Timer1Timer);
    m_timerAutoOpen->setObjectName(u"TimerAutoOpen"_s);
    m_timerAutoOpen->setInterval(1000);
    connect(m_timerAutoOpen, &QTimer::timeout, this, &TKinoluxPC::TimerAutoOpenTimer);
    m_timerAutoClose->setObjectName(u"TimerAutoClose"_s);
    m_timerAutoClose->setInterval(1000);
    connect(m_timerAutoClose, &QTimer::timeout, this, &TKinoluxPC::TimerAutoCloseTimer);
    // The fade timer already runs from construction, and FormShow starts it again at each show.
    m_timer1->start();

    FormCreate();
    centrerSurEcran(*this);
}

TKinoluxPC::~TKinoluxPC() = default;

void TKinoluxPC::relier(TKinoluxFPrincipale &catalogue, TAboutBox &aPropos)
{
    m_catalogue = &catalogue;
    m_aPropos = &aPropos;
}

void TKinoluxPC::FormCreate()
{
    // Ten one-second ticks: the first nine show "Ouverture -9" down to "-1", and the tenth opens
    // the catalogue, about ten seconds after construction unless a click on the picture comes
    // first.
    m_compteOuverture = 10;
    m_timerAutoOpen->start();
}

void TKinoluxPC::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows asked for by the program run FormShow. Spontaneous ones, sent by the window
    // system as when a minimized window is restored, restart neither the fade nor the countdown.
    if (!event->spontaneous())
        FormShow();
}

void TKinoluxPC::FormShow()
{
    m_transparence = 100;
    appliquerTransparence(100);
    m_timer1->start();
    // m_compteFermeture is above 1 only after Image1Click has set it to 6 and before its countdown
    // has run out, so the auto-close starts only when the panel comes back after the catalogue was
    // opened.
    if (m_compteFermeture > 1)
        m_timerAutoClose->start();
}

void TKinoluxPC::paintEvent(QPaintEvent *)
{
    // The panel paints nothing itself: each repaint only reapplies the current transparency.
    FormPaint();
}

void TKinoluxPC::FormPaint()
{
    appliquerTransparence(m_transparence);
}

// The values used here stay within 0 to 100, and these fit the signed byte unchanged.
void TKinoluxPC::appliquerTransparence(int transparence)
{
    // Only the low byte of the program-wide value reaches the component.
    m_transparentWnd1->SetTransparency(static_cast<qint8>(transparence & 0xFF));
}

void TKinoluxPC::Timer1Timer()
{
    // The timer is stopped first, so the ramp runs once per start. The whole ramp, 98 down to 0 in
    // 99 steps with attendreFondu between them, runs inside this one timeout.
    m_timer1->stop();
    for (int i = 2; i <= 100; ++i) {
        m_transparence = 100 - i;
        TTransparentWnd::attendreFondu();
        appliquerTransparence(m_transparence);
    }
}

void TKinoluxPC::TimerAutoOpenTimer()
{
    if (m_compteOuverture > 1) {
        --m_compteOuverture;
        m_label1->setText(u"Ouverture -"_s + QString::number(m_compteOuverture));
    } else {
        m_label1->setText(u" "_s);
        Image1Click();
    }
}

void TKinoluxPC::Image1Click()
{
    m_catalogue->definirPanneauControle(this);
    m_timerAutoOpen->stop();
    m_timerAutoClose->stop();
    // Setting the closing count to 6 means a later show of the panel closes it after six ticks:
    // "Fermeture -5" to "-1", then the close.
    m_compteOuverture = 0;
    m_compteFermeture = 6;
    m_catalogue->show();
}

void TKinoluxPC::TimerAutoCloseTimer()
{
    if (m_compteFermeture > 1) {
        --m_compteFermeture;
        m_label1->setText(u"Fermeture -"_s + QString::number(m_compteFermeture));
    } else {
        m_label1->setText(u"Fermeture"_s);
        m_timerAutoClose->stop();
        // Once the count has run down it stays at 1, so later shows no longer start the auto-close
        // until the catalogue is opened again.
        close();
    }
}

void TKinoluxPC::boutonQuitterClick()
{
    close();
}

void TKinoluxPC::boutonAProposClick()
{
    m_aPropos->exec();
}

void TKinoluxPC::fondEcranPaint()
{
    UKinoluxGraphic::dessinerFond(*m_fondEcran);
    UKinoluxGraphic::dessinerBandeau(*m_fondEcran, 110);
}

void TKinoluxPC::boutonQuitterPaint()
{
    UKinoluxGraphic::dessinerBouton(*m_boutonQuitter, u"Quitter"_s);
}

void TKinoluxPC::closeEvent(QCloseEvent *event)
{
    // A failed save keeps the panel open, its countdowns stopped; the catalogue stays intact.
    if (!executerCommande(m_dialogues, [this] { FormCloseQuery(); })) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // fermee is sent only after the fade-out; main connects it to quit through a queued
    // connection.
    emit fermee();
}

void TKinoluxPC::FormCloseQuery()
{
    // Both countdowns stop before the question, so neither can open the catalogue or close the
    // panel while the box shows.
    m_timerAutoOpen->stop();
    m_timerAutoClose->stop();
    m_label1->setText(u"Fermeture"_s);
    const auto reponse = m_dialogues.question(
        u"Kinolux - Sauvegarde des modifications"_s,
        u"Voulez-vous enregistrer les modifications apportées à la base de films ?"_s, false);
    // Escape or the box's close is no answer: nothing is saved and nothing is thrown away; the
    // journal stays, and the next start offers the changes again.
    if (reponse == Dialogues::Reponse::Annuler)
        return;
    // Oui saves before the list objects are destroyed; Non goes straight to destroying them and
    // saves nothing.
    if (reponse == Dialogues::Reponse::Oui)
        m_catalogue->sauvegarderBaseExecute();
    m_catalogue->detruireObjetsListesExecute();
}

void TKinoluxPC::FormClose()
{
    m_timer1->stop();
    // Mirrors Timer1's ramp: 0 up to 99 in 100 steps, run before the close is accepted.
    for (int n = 100; n >= 1; --n) {
        m_transparence = 100 - n;
        TTransparentWnd::attendreFondu();
        appliquerTransparence(m_transparence);
    }
}
