#include "app/DialoguesQt.h"
#include "app/InstanceUnique.h"
#include "app/Kinolux.h"
#include "app/TKinoluxPC.h"
#include "catalogue/Erreur.h"
#include "catalogue/RepertoireDonnees.h"
#include "chrome/Images.h"
#include "views/TKinoluxFPrincipale.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The title of the boxes shown before the program is built.
    QApplication::setApplicationName(u"Kinolux"_s);
    application.setQuitOnLastWindowClosed(false);
    application.setWindowIcon(QPixmap::fromImage(Images::iconeProgramme()));

    // The standard buttons of message boxes in French, when Qt's translations are installed.
    QTranslator traduction;
    if (traduction.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduction);

    DialoguesQt dialogues;
    // An installed program keeps the user's files in the user's own folder; a folder that cannot
    // be made or filled stops the program rather than showing an empty catalogue.
    RepertoireDonnees::Choix choix;
    try {
        choix = RepertoireDonnees::choisir(QCoreApplication::applicationDirPath());
    } catch (const Erreur &erreur) {
        dialogues.erreur(erreur.texte());
        return 1;
    }
    const QString &repertoire = choix.dossier;
    const QString dossier = QDir::toNativeSeparators(repertoire);
    // One run writes to a folder: a second one says so, then brings the first to the front and
    // stops. The first is called once the box is closed: raised while the box shows, it could
    // cover it. A folder opened read-only gets no lock, which could not be written there.
    InstanceUnique instance(repertoire);
    const InstanceUnique::Acces acces =
        choix.lectureSeule.isEmpty() ? instance.acquerir() : instance.acquerirSansVerrou();
    if (acces == InstanceUnique::Acces::Occupe) {
        dialogues.message(u"Kinolux"_s, instance.message(acces));
        instance.appeler();
        return 0;
    }
    if (acces != InstanceUnique::Acces::Pris) {
        dialogues.erreur(instance.message(acces));
        return 1;
    }
    if (!choix.lectureSeule.isEmpty() &&
        dialogues.question(
            u"Kinolux - Catalogue en lecture seule"_s,
            u"Le dossier « %1 » contient un catalogue, mais Kinolux ne peut pas y écrire (%2).\n\n"
            "Ouvrir ce catalogue en lecture seule ?\n« Oui » l'ouvre : rien ne sera enregistré.\n"
            "« Non » arrête Kinolux."_s.arg(dossier, choix.lectureSeule),
            false) != Dialogues::Reponse::Oui)
        return 0;
    Kinolux kinolux(repertoire, dialogues);
    if (!choix.lectureSeule.isEmpty())
        kinolux.ouvrirEnLectureSeule(
            u"Kinolux ne peut pas écrire dans le dossier « %1 » (%2)."_s.arg(dossier,
                                                                             choix.lectureSeule));
    QObject::connect(&instance, &InstanceUnique::appelee, &application, [&kinolux] {
        QWidget *fenetre = &kinolux.KinoluxPC();
        if (QWidget *catalogue = &kinolux.KinoluxFPrincipale(); catalogue->isVisible())
            fenetre = catalogue;
        fenetre->show();
        fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
        fenetre->raise();
        fenetre->activateWindow();
    });
    QObject::connect(&kinolux.KinoluxPC(), &TKinoluxPC::fermee, &application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    kinolux.KinoluxPC().show();
    return application.exec();
}
