#include "app/InstanceUnique.h"
#include "catalogue/RaisonsFrancaises.h"
#include "tests/support/LimiteTailleFichiers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using Acces = InstanceUnique::Acces;

// Run by the tests below as a program of its own: a second start on the folder named by
// KINOLUX_DOSSIER_INSTANCE, which calls a run holding it and exits with 0 when it could take the
// folder, 3 when a run holds it, 4 and up for a lock it cannot write, its message on a line
// "message: " of the standard output. With KINOLUX_TENIR set, it keeps the folder until it is
// killed; with KINOLUX_PERSONNE, it runs as nobody.
TEST(InstanceUnique, DISABLED_DeuxiemeProcessus)
{
    if (qEnvironmentVariableIsSet("KINOLUX_PERSONNE") && ::geteuid() == 0 &&
        (::setgid(65534) != 0 || ::setuid(65534) != 0))
        _exit(99);
    InstanceUnique instance(qEnvironmentVariable("KINOLUX_DOSSIER_INSTANCE"));
    const Acces acces = instance.acquerir();
    if (acces == Acces::Pris && qEnvironmentVariableIsSet("KINOLUX_TENIR")) {
        for (;;)
            QThread::sleep(1);
    }
    if (acces == Acces::Occupe)
        instance.appeler();
    std::printf("\nmessage: %s\n", instance.message(acces).toUtf8().constData());
    // Straight out, as a second start that gives up does: nothing of the test program's own
    // shutdown runs.
    std::fflush(nullptr);
    _exit(acces == Acces::Pris ? 0 : 2 + int(acces));
}

namespace {

void lancer(QProcess &processus, const QString &dossier, bool tenir, bool personne = false)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(u"KINOLUX_DOSSIER_INSTANCE"_s, dossier);
    if (tenir)
        environnement.insert(u"KINOLUX_TENIR"_s, u"1"_s);
    if (personne)
        environnement.insert(u"KINOLUX_PERSONNE"_s, u"1"_s);
    processus.setProcessEnvironment(environnement);
    processus.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_also_run_disabled_tests"_s,
                     u"--gtest_filter=InstanceUnique.DISABLED_DeuxiemeProcessus"_s});
}

int deuxiemeProcessus(const QString &dossier, QString *message = nullptr, bool personne = false)
{
    QProcess processus;
    lancer(processus, dossier, false, personne);
    // The first run answers the second's call while it waits.
    if (!processus.waitForStarted(10'000))
        return -1;
    QElapsedTimer attente;
    attente.start();
    while (!processus.waitForFinished(20)) {
        QCoreApplication::processEvents();
        if (attente.elapsed() > 30'000) {
            ADD_FAILURE() << "the second process hangs: " << processus.readAll().toStdString();
            processus.kill();
            processus.waitForFinished();
            return -2;
        }
    }
    if (message) {
        for (const QByteArray &ligne : processus.readAllStandardOutput().split('\n'))
            if (ligne.startsWith("message: "))
                *message = QString::fromUtf8(ligne.mid(9));
    }
    return processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
}

} // namespace

TEST(InstanceUnique, UnSecondProcessusSurLeMemeDossierRefuseEtAppelleLePremier)
{
    QTemporaryDir dossier;
    QTemporaryDir autre;
    InstanceUnique premiere(dossier.path());
    ASSERT_EQ(premiere.acquerir(), Acces::Pris);
    QSignalSpy appels(&premiere, &InstanceUnique::appelee);

    QString message;
    EXPECT_EQ(deuxiemeProcessus(dossier.path(), &message), 3);
    EXPECT_EQ(message, u"Kinolux est déjà ouvert sur ce catalogue."_s);
    EXPECT_TRUE(appels.count() == 1 || appels.wait(5000)) << "the first run is called forward";
    EXPECT_EQ(deuxiemeProcessus(autre.path()), 0) << "another folder is free";

    // In the same process too, a second holder is refused while the first lives; the first is
    // called only when the second says so, once its box is closed.
    InstanceUnique seconde(dossier.path());
    EXPECT_EQ(seconde.acquerir(), Acces::Occupe);
    EXPECT_FALSE(appels.wait(300)) << "called while the second start's box shows";
    seconde.appeler();
    EXPECT_TRUE(appels.wait(5000));
}

// The lock cannot be written: each cause says what it is, names the folder and leaves no lock.
TEST(InstanceUnique, UnVerrouQuiNePeutEtreEcritDitPourquoi)
{
    QTemporaryDir racine;
    const QString fichier = racine.filePath(u"un fichier"_s);
    ASSERT_TRUE(QFile(fichier).open(QIODevice::WriteOnly));
    const QString protege = racine.filePath(u"protégé"_s);
    ASSERT_TRUE(QDir().mkdir(protege));
    // Root passes the bits: the case runs as nobody.
    QFile::setPermissions(protege, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(racine.path(), QFile::permissions(racine.path()) | QFile::ExeOther);
    const auto natif = [](const QString &dossier) {
        return QDir::toNativeSeparators(dossier);
    };
    struct Cas
    {
        const char *nom;
        QString dossier;
        bool tailleNulle;   // RLIMIT_FSIZE 0: the lock's number cannot be written
        int essai;          // what the write test finds, -1 for the real one
        bool commePersonne; // in a program of its own, as nobody
        Acces attendu;
        QString message;
    };
    const Cas cas[] = {
        {"full disk", racine.path(), true, ENOSPC, false, Acces::DisquePlein,
         u"Le disque du dossier « %1 » est plein : Kinolux ne peut pas y écrire son verrou "
         "(kinolux.lock). Libérez de la place puis relancez Kinolux."_s.arg(natif(racine.path()))},
        {"a real write test finds the size limit", racine.path(), true, -1, false,
         Acces::Impossible,
         u"Kinolux ne peut pas écrire son verrou (kinolux.lock) dans le dossier « %1 » : %2. "
         "Relancez Kinolux une fois le problème réglé."_s.arg(natif(racine.path()),
                                                              RaisonsFrancaises::systeme(EFBIG))},
        {"a file where a folder should be", fichier + u"/dossier"_s, false, -1, false,
         Acces::Impossible,
         u"Kinolux ne peut pas écrire son verrou (kinolux.lock) dans le dossier « %1 » : %2. "
         "Relancez Kinolux une fois le problème réglé."_s.arg(natif(fichier + u"/dossier"_s),
                                                              RaisonsFrancaises::systeme(ENOTDIR))},
        {"a folder the user cannot write", protege, false, -1, true, Acces::DossierProtege,
         u"Le dossier « %1 » est en lecture seule : Kinolux ne peut pas y écrire son verrou "
         "(kinolux.lock). Rendez-le accessible en écriture puis relancez Kinolux."_s.arg(
             natif(protege))},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.commePersonne) {
            QString message;
            EXPECT_EQ(deuxiemeProcessus(c.dossier, &message, true), 2 + int(c.attendu));
            EXPECT_EQ(message, c.message);
        } else {
            InstanceUnique instance(c.dossier);
            if (c.essai >= 0)
                instance.definirEssaiEcriture([&c](const QString &) { return c.essai; });
            Acces acces;
            {
                std::optional<LimiteTailleFichiers> limite;
                if (c.tailleNulle)
                    limite.emplace(0);
                acces = instance.acquerir();
            }
            EXPECT_EQ(acces, c.attendu);
            EXPECT_EQ(instance.message(acces), c.message);
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(c.dossier).filePath(u"kinolux.lock"_s)));
    }
    EXPECT_EQ(QDir(racine.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"protégé"_s, u"un fichier"_s}))
        << "the write tests leave nothing behind";
}

// A folder opened read-only: no lock file, the socket alone keeps a second start out.
TEST(InstanceUnique, SansVerrouLeServeurSeulTientLeDossier)
{
    QTemporaryDir dossier;
    QTemporaryDir ecrit;
    InstanceUnique lecture(dossier.path());
    ASSERT_EQ(lecture.acquerirSansVerrou(), Acces::Pris);
    EXPECT_FALSE(QFileInfo::exists(dossier.filePath(u"kinolux.lock"_s)));
    QSignalSpy appels(&lecture, &InstanceUnique::appelee);

    InstanceUnique seconde(dossier.path());
    EXPECT_EQ(seconde.acquerirSansVerrou(), Acces::Occupe);
    seconde.appeler();
    EXPECT_TRUE(appels.wait(5000)) << "the first run is called forward";

    // A run writing to a folder keeps a read-only start out too.
    InstanceUnique ecriture(ecrit.path());
    ASSERT_EQ(ecriture.acquerir(), Acces::Pris);
    InstanceUnique lectureApres(ecrit.path());
    EXPECT_EQ(lectureApres.acquerirSansVerrou(), Acces::Occupe);
}

TEST(InstanceUnique, LeVerrouDUnProcessusMortEstRepris)
{
    QTemporaryDir dossier;
    // A run that holds the folder, then dies without a word.
    QProcess tue;
    lancer(tue, dossier.path(), true);
    ASSERT_TRUE(tue.waitForStarted(10'000));
    const QString verrou = QDir(dossier.path()).filePath(u"kinolux.lock"_s);
    // Held once the run's number is in it: before, the file is there but still empty.
    const QLockFile lecteur(verrou);
    qint64 pid = 0;
    QString hote;
    QString programme;
    for (int i = 0; i < 500 && !lecteur.getLockInfo(&pid, &hote, &programme); ++i)
        QThread::msleep(20);
    ASSERT_EQ(pid, tue.processId());
    InstanceUnique tantQuIlVit(dossier.path());
    EXPECT_EQ(tantQuIlVit.acquerir(), Acces::Occupe);
    tue.kill();
    ASSERT_TRUE(tue.waitForFinished(10'000));
    ASSERT_TRUE(QFile::exists(verrou)) << "SIGKILL leaves the lock behind";

    InstanceUnique instance(dossier.path());
    EXPECT_EQ(instance.acquerir(), Acces::Pris);
    EXPECT_EQ(deuxiemeProcessus(dossier.path()), 3);
}

// A run killed between creating its lock and writing its number in it.
TEST(InstanceUnique, UnVerrouVideQuePersonneNeTientEstRepris)
{
    QTemporaryDir dossier;
    const QString verrou = QDir(dossier.path()).filePath(u"kinolux.lock"_s);
    QFile vide(verrou);
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
    const QDateTime ilYaUneMinute = QDateTime::currentDateTime().addSecs(-60);
    ASSERT_TRUE(vide.setFileTime(ilYaUneMinute, QFileDevice::FileModificationTime));

    // Still held natively: a run in the middle of taking it, never robbed.
    ASSERT_EQ(::flock(vide.handle(), LOCK_EX | LOCK_NB), 0);
    InstanceUnique tenu(dossier.path());
    EXPECT_EQ(tenu.acquerir(), Acces::Occupe);
    vide.close();

    InstanceUnique instance(dossier.path());
    EXPECT_EQ(instance.acquerir(), Acces::Pris);
    EXPECT_EQ(deuxiemeProcessus(dossier.path()), 3) << "and it holds the folder for real";
}

TEST(InstanceUnique, ChaqueDossierASonServeur)
{
    QTemporaryDir a;
    QTemporaryDir b;
    EXPECT_NE(InstanceUnique::nomServeur(a.path()), InstanceUnique::nomServeur(b.path()));
    EXPECT_EQ(InstanceUnique::nomServeur(a.path()),
              InstanceUnique::nomServeur(a.path() + u"/./"_s));
    EXPECT_LE(InstanceUnique::nomServeur(a.path()).size(), 40) << "a short socket name";
}
