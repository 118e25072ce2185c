/*
 * Builds and owns every part of the program for one data folder, then wires the windows to each
 * other and to the data module. All of them share one DialoguesJournalises wrapping the caller's
 * dialogs; it is made first, destroyed last, and follows the data module only while that module
 * exists. The accessors hand out references that stay valid for the Kinolux object's whole life.
 */
#include "app/Kinolux.h"

#include "app/TKinoluxPC.h"
#include "catalogue/DialoguesJournalises.h"
#include "catalogue/Tdm_Kinolux.h"
#include "chrome/TAboutBox.h"
#include "chrome/TformMessageFlash.h"
#include "views/TKinoluxFPrincipale.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

Kinolux::Kinolux(const QString &repertoire, Dialogues &dialogues)
{
    QCoreApplication::setApplicationName(u"Kinolux"_s);
    m_dialogues = std::make_unique<DialoguesJournalises>(dialogues);
    m_kinoluxPC = std::make_unique<TKinoluxPC>(*m_dialogues);
    m_kinoluxFPrincipale = std::make_unique<TKinoluxFPrincipale>(*m_dialogues);
    m_dmKinolux = std::make_unique<Tdm_Kinolux>(repertoire, m_dialogues.get());
    m_dialogues->suivre(m_dmKinolux.get());
    m_formMessageFlash = std::make_unique<TformMessageFlash>();
    m_aboutBox = std::make_unique<TAboutBox>();

    // Wiring waits until the flash window and the about box, which are created after the catalogue
    // window, exist.
    m_kinoluxFPrincipale->relier(*m_dmKinolux, *m_formMessageFlash, *m_aboutBox);
    m_kinoluxPC->relier(*m_kinoluxFPrincipale, *m_aboutBox);
}

Kinolux::~Kinolux()
{
    // Windows first, then the data module they show, in the reverse order of creation.
    m_aboutBox.reset();
    m_formMessageFlash.reset();
    m_kinoluxFPrincipale.reset();
    m_kinoluxPC.reset();
    // The wrapper outlives the data module, so it stops following the module before the module is
    // destroyed.
    m_dialogues->suivre(nullptr);
    m_dmKinolux.reset();
}

void Kinolux::ouvrirEnLectureSeule(const QString &raison)
{
    m_dmKinolux->definirLectureSeule(raison);
}

Tdm_Kinolux &Kinolux::dm_Kinolux()
{
    return *m_dmKinolux;
}

TKinoluxPC &Kinolux::KinoluxPC()
{
    return *m_kinoluxPC;
}

TKinoluxFPrincipale &Kinolux::KinoluxFPrincipale()
{
    return *m_kinoluxFPrincipale;
}

TformMessageFlash &Kinolux::formMessageFlash()
{
    return *m_formMessageFlash;
}

TAboutBox &Kinolux::AboutBox()
{
    return *m_aboutBox;
}
