// The folder the program runs on: beside the executable when it can write there, otherwise the
// user's data folder, filled from the delivered files without ever replacing the user's own.
#include "catalogue/Erreur.h"
#include "catalogue/RaisonsFrancaises.h"
#include "catalogue/RepertoireDonnees.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An environment variable set (or unset) for one test, then given back its value.
class Variable
{
public:
    // The old value is saved only when the variable is set, so the destructor can tell unset from
    // empty. A std::nullopt value unsets the variable for the test.
    Variable(const char *nom, std::optional<QByteArray> valeur)
        : m_nom(nom)
    {
        if (qEnvironmentVariableIsSet(nom))
            m_ancienne = qgetenv(nom);
        if (valeur)
            qputenv(nom, *valeur);
        else
            qunsetenv(nom);
    }
    ~Variable()
    {
        if (m_ancienne)
            qputenv(m_nom, *m_ancienne);
        else
            qunsetenv(m_nom);
    }
    // Copying is forbidden because two copies would each restore the old value in their
    // destructors.
    Variable(const Variable &) = delete;
    Variable &operator=(const Variable &) = delete;

private:
    // Only the pointer is kept. Each caller here passes a string literal, which outlives the
    // object.
    const char *m_nom;
    std::optional<QByteArray> m_ancienne;
};

// The parent folders are made first, so a nested path such as icones/super.ico is written in one
// call. If the file cannot be opened, ASSERT_TRUE fails the test and returns from this helper
// only.
void ecrire(const QString &chemin, const QByteArray &contenu)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    fichier.write(contenu);
}

// A missing or unreadable file gives the marker "<absent>", so a comparison shows it instead of
// matching empty content.
QByteArray lire(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("<absent>");
}

// Lists every entry below the folder, hidden ones included, with folders as entries of their own
// (for example "icones" and "icones/super.ico"). Paths are relative to the folder and sorted, so
// lists compare regardless of the order the folder is walked in.
QStringList arbre(const QString &dossier)
{
    QStringList noms;
    QDirIterator it(dossier, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        noms.append(QDir(dossier).relativeFilePath(it.next()));
    noms.sort();
    return noms;
}

// A program folder as the build or the package delivers it, with what must stay behind: the
// executable and the stand-in's data.
class Dossiers : public ::testing::Test
{
protected:
    // Both folders are temporary and are removed when the fixture ends.
    QTemporaryDir programme;
    QTemporaryDir utilisateur;

    // The delivered folder holds an executable file, the model base, the title index, the ini, the
    // icons, the default cover and the coversite-donnees folder, which the user folder must not
    // receive.
    void SetUp() override
    {
        ASSERT_TRUE(programme.isValid() && utilisateur.isValid());
        ecrire(programme.filePath(u"kinolux"_s), "\x7f"
                                                 "ELF");
        // The owner's execute bit is added to whatever permissions the new file already had.
        QFile::setPermissions(programme.filePath(u"kinolux"_s),
                              QFile::permissions(programme.filePath(u"kinolux"_s)) |
                                  QFile::ExeOwner);
        ecrire(programme.filePath(u"baseFilmModele.bdf"_s), "<modele/>");
        ecrire(programme.filePath(u"movies.txt"_s), "PONT (LE)\r\n");
        ecrire(programme.filePath(u"kinolux.ini"_s), "[sites]\nprincipal=http://127.0.0.1:1\n");
        ecrire(programme.filePath(u"icones/super.ico"_s), "ico super");
        ecrire(programme.filePath(u"icones/naze.ico"_s), "ico naze");
        ecrire(programme.filePath(u"IMAGES_FILMS/SANSIMAGE.jpg"_s), "jpeg");
        ecrire(programme.filePath(u"coversite-donnees/fiches.txt"_s), "fiches");
    }

    // The tests point XDG_DATA_HOME at utilisateur/donnees, so this is where the program must
    // place its user folder.
    QString personnel() const { return utilisateur.filePath(u"donnees/kinolux"_s); }

    // Runs `travail` as a user who cannot write the program folder and returns what it returns,
    // or "Erreur : " and the error's text. Root writes anywhere: as root the work runs in a child
    // process as nobody; otherwise the program folder loses its write permission meanwhile.
    QString sansDroitEcriture(const std::function<QString()> &travail)
    {
        // An Erreur is turned into text so that it can cross the pipe from the child like any
        // other answer.
        const auto executer = [&travail]() -> QString {
            try {
                return travail();
            } catch (const Erreur &erreur) {
                return u"Erreur : "_s + erreur.texte();
            }
        };
        // The permissions give read and execute to everyone and write to no one. They are set on
        // the program folder and on IMAGES_FILMS.
        const auto lecture = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser |
                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                             QFile::ExeOther;
        for (const QString &dossier : {programme.path(), programme.filePath(u"IMAGES_FILMS"_s)})
            QFile::setPermissions(dossier, lecture);
        if (::geteuid() != 0) {
            const QString resultat = executer();
            // Write access is given back after the work so the temporary folder can still be
            // deleted.
            for (const QString &dossier : {programme.path(), programme.filePath(u"IMAGES_FILMS"_s)})
                QFile::setPermissions(dossier, lecture | QFile::WriteOwner | QFile::WriteUser);
            return resultat;
        }

        constexpr uid_t personne = 65534;
        // The user folder is handed to the child's user so that it can create its own folder
        // there. The result is ignored.
        [[maybe_unused]] const int change =
            ::chown(qPrintable(utilisateur.path()), personne, personne);
        int tube[2];
        if (::pipe(tube) != 0)
            return u"pipe"_s;
        const pid_t fils = ::fork();
        if (fils == 0) {
            ::close(tube[0]);
            QByteArray reponse = "setuid";
            // The group is dropped before the user, because once the user id has been dropped the
            // group can no longer be changed. If either call fails, the answer stays "setuid".
            if (::setgid(personne) == 0 && ::setuid(personne) == 0)
                reponse = executer().toUtf8();
            [[maybe_unused]] const ssize_t n = ::write(tube[1], reponse.data(), reponse.size());
            ::_exit(0); // the temporary folders belong to the parent
        }
        ::close(tube[1]);
        QByteArray reponse;
        char tampon[4096];
        // Reading ends when the child exits or closes the pipe. The parent closed its own write
        // end first, otherwise read would never see end of file.
        for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
            reponse.append(tampon, n);
        ::close(tube[0]);
        int etat = 0;
        ::waitpid(fils, &etat, 0);
        return QString::fromUtf8(reponse);
    }
};

TEST_F(Dossiers, AWritableProgramFolderIsUsedAsItIsAndKeepsNoTrace)
{
    const Variable xdg("XDG_DATA_HOME", utilisateur.filePath(u"donnees"_s).toUtf8());
    const QStringList avant = arbre(programme.path());

    const RepertoireDonnees::Choix choix = RepertoireDonnees::choisir(programme.path());
    // A writable program folder is chosen as it is, with no read-only reason given.
    EXPECT_EQ(choix.dossier, programme.path());
    EXPECT_TRUE(choix.lectureSeule.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(personnel())) << "nothing is copied for a writable folder";
    EXPECT_EQ(arbre(programme.path()), avant) << "the write test leaves no file behind";
}

TEST_F(Dossiers, AReadOnlyProgramFolderSendsTheUserToTheirOwnFolderFilledFromIt)
{
    const Variable xdg("XDG_DATA_HOME", utilisateur.filePath(u"donnees"_s).toUtf8());
    const QStringList avant = arbre(programme.path());

    // The choice is made without write access to the program folder, so it falls back to the user
    // folder.
    const QString choisi =
        sansDroitEcriture([this] { return RepertoireDonnees::choisir(programme.path()).dossier; });

    ASSERT_EQ(choisi, personnel());
    // The executable and coversite-donnees are left out, and everything else is copied with its
    // subfolders.
    EXPECT_EQ(arbre(personnel()),
              (QStringList{u"IMAGES_FILMS"_s, u"IMAGES_FILMS/SANSIMAGE.jpg"_s,
                           u"baseFilmModele.bdf"_s, u"icones"_s, u"icones/naze.ico"_s,
                           u"icones/super.ico"_s, u"kinolux.ini"_s, u"movies.txt"_s}))
        << "neither the executable nor the stand-in's data";
    // Each copied file must match the delivered one byte for byte.
    for (const QString &nom : {u"baseFilmModele.bdf"_s, u"movies.txt"_s, u"kinolux.ini"_s,
                               u"icones/super.ico"_s, u"IMAGES_FILMS/SANSIMAGE.jpg"_s})
        EXPECT_EQ(lire(QDir(personnel()).filePath(nom)), lire(programme.filePath(nom)))
            << nom.toStdString();
    EXPECT_EQ(arbre(programme.path()), avant) << "the program folder is left as delivered";
}

// The user's own catalogue in a folder they cannot write (a read-only disk, another user's
// folder): never traded for an empty one elsewhere, it is given to be opened read-only.
TEST_F(Dossiers, AFolderHoldingACatalogueItCannotWriteIsKeptAndSaysWhy)
{
    const Variable xdg("XDG_DATA_HOME", utilisateur.filePath(u"donnees"_s).toUtf8());
    // A catalogue already in the program folder changes the choice: the folder is kept even though
    // it cannot be written.
    ecrire(programme.filePath(u"baseFilm.bdf"_s), "<mon catalogue/>");
    const QStringList avant = arbre(programme.path());

    const QString choisi = sansDroitEcriture([this] {
        const RepertoireDonnees::Choix choix = RepertoireDonnees::choisir(programme.path());
        return choix.dossier + u" | "_s + choix.lectureSeule;
    });

    // The read-only reason is the system's message for EACCES, and the folder stays the program
    // folder.
    EXPECT_EQ(choisi, programme.path() + u" | "_s + RaisonsFrancaises::systeme(EACCES));
    EXPECT_FALSE(QFileInfo::exists(personnel())) << "nothing is copied elsewhere";
    EXPECT_EQ(arbre(programme.path()), avant);
}

TEST_F(Dossiers, AProgramFolderWithoutItsIniGivesNone)
{
    // A missing ini is simply not copied, and the other files are still copied.
    QFile::remove(programme.filePath(u"kinolux.ini"_s));
    RepertoireDonnees::completer(programme.path(), personnel());
    EXPECT_FALSE(QFileInfo::exists(QDir(personnel()).filePath(u"kinolux.ini"_s)));
    EXPECT_TRUE(QFileInfo::exists(QDir(personnel()).filePath(u"movies.txt"_s)));
}

TEST_F(Dossiers, ALaterStartKeepsTheUsersFilesAndBringsBackOnlyWhatIsMissing)
{
    // The first run fills the folder. The user's changes and deletions then simulate use between
    // two starts.
    RepertoireDonnees::completer(programme.path(), personnel());
    const QDir dossier(personnel());
    ecrire(dossier.filePath(u"movies.txt"_s), "INDEX MIS A JOUR\r\n");
    ecrire(dossier.filePath(u"kinolux.ini"_s), "[sites]\nprincipal=http://127.0.0.1:9\n");
    ecrire(dossier.filePath(u"baseFilm.bdf"_s), "<mon catalogue/>");
    ecrire(dossier.filePath(u"IMAGES_FILMS/PONT (LE).jpg"_s), "ma couverture");
    ecrire(dossier.filePath(u"IMAGES_FILMS/SANSIMAGE.jpg"_s), "mon image");
    ASSERT_TRUE(QFile::remove(dossier.filePath(u"icones/naze.ico"_s)));
    ASSERT_TRUE(QFile::remove(dossier.filePath(u"baseFilmModele.bdf"_s)));

    // The second run restores only the deleted files (naze.ico and the model base) and overwrites
    // none of the user's files, including their own SANSIMAGE.jpg.
    RepertoireDonnees::completer(programme.path(), personnel());

    EXPECT_EQ(lire(dossier.filePath(u"movies.txt"_s)), "INDEX MIS A JOUR\r\n");
    EXPECT_EQ(lire(dossier.filePath(u"kinolux.ini"_s)), "[sites]\nprincipal=http://127.0.0.1:9\n");
    EXPECT_EQ(lire(dossier.filePath(u"baseFilm.bdf"_s)), "<mon catalogue/>");
    EXPECT_EQ(lire(dossier.filePath(u"IMAGES_FILMS/PONT (LE).jpg"_s)), "ma couverture");
    EXPECT_EQ(lire(dossier.filePath(u"IMAGES_FILMS/SANSIMAGE.jpg"_s)), "mon image");
    EXPECT_EQ(lire(dossier.filePath(u"icones/naze.ico"_s)), "ico naze");
    EXPECT_EQ(lire(dossier.filePath(u"baseFilmModele.bdf"_s)), "<modele/>");
}

TEST_F(Dossiers, FilesDeliveredReadOnlyCanBeRewrittenInTheUsersFolder)
{
    const auto lectureSeule =
        QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    // The delivered title index is made read-only for everyone.
    QFile::setPermissions(programme.filePath(u"movies.txt"_s), lectureSeule);

    RepertoireDonnees::completer(programme.path(), personnel());

    // The copy must still be writable by its owner, whatever the permissions of its source.
    const auto droits = QFile::permissions(QDir(personnel()).filePath(u"movies.txt"_s));
    EXPECT_TRUE(droits.testFlag(QFile::WriteOwner)) << "the title index is updated in place";
    EXPECT_TRUE(droits.testFlag(QFile::ReadOwner));
}

TEST(RepertoirePersonnel, FollowsXdgDataHomeAndFallsBackToHome)
{
    QTemporaryDir maison;
    const Variable home("HOME", maison.path().toUtf8());
    // Without a usable XDG_DATA_HOME, the folder falls back to .local/share/kinolux under HOME.
    const QString defaut = maison.path() + u"/.local/share/kinolux"_s;
    {
        const Variable xdg("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(RepertoireDonnees::dossierPersonnel(), defaut) << "unset";
    }
    {
        const Variable xdg("XDG_DATA_HOME", QByteArray());
        EXPECT_EQ(RepertoireDonnees::dossierPersonnel(), defaut) << "empty";
    }
    {
        // A relative path is ignored like an unset or empty one.
        const Variable xdg("XDG_DATA_HOME", "donnees/relatives");
        EXPECT_EQ(RepertoireDonnees::dossierPersonnel(), defaut) << "relative: ignored";
    }
    {
        const Variable xdg("XDG_DATA_HOME", "/srv/donnees/");
        // The trailing slash of the absolute path does not give a double slash.
        EXPECT_EQ(RepertoireDonnees::dossierPersonnel(), u"/srv/donnees/kinolux"_s);
    }
}

TEST(RepertoirePersonnel, AFolderNobodyCanWriteIsSeenAsSuchEvenByRoot)
{
    QTemporaryDir dossier;
    // Testing write access leaves nothing behind in the tested folder.
    EXPECT_TRUE(RepertoireDonnees::accessibleEnEcriture(dossier.path()));
    EXPECT_TRUE(arbre(dossier.path()).isEmpty());
    // /proc is refused even when the test runs as root, and a missing folder is refused as well.
    EXPECT_FALSE(RepertoireDonnees::accessibleEnEcriture(u"/proc"_s));
    EXPECT_FALSE(RepertoireDonnees::accessibleEnEcriture(dossier.filePath(u"absent"_s)));
}

TEST_F(Dossiers, AUserFolderThatCannotBeMadeOrFilledIsAnErrorNamingIt)
{
    // Something that is not a folder stands where the folders must go.
    ecrire(personnel(), "un fichier");
    try {
        RepertoireDonnees::completer(programme.path(), personnel());
        ADD_FAILURE() << "no error";
    } catch (const Erreur &erreur) {
        EXPECT_EQ(erreur.texte(), u"Impossible de créer le dossier « %1 »."_s.arg(personnel()));
    }
    // The file is removed so that the next case starts from an empty user folder.
    ASSERT_TRUE(QFile::remove(personnel()));

    // The same holds for a subfolder: a file named icones blocks it, and the error names that
    // nested path.
    ecrire(QDir(personnel()).filePath(u"icones"_s), "un fichier");
    try {
        RepertoireDonnees::completer(programme.path(), personnel());
        ADD_FAILURE() << "no error";
    } catch (const Erreur &erreur) {
        EXPECT_TRUE(erreur.texte().startsWith(u"Impossible de créer le dossier"_s))
            << erreur.texte().toStdString();
        EXPECT_TRUE(erreur.texte().contains(QDir(personnel()).filePath(u"icones"_s)));
    }

    // The program itself stops on it instead of running on an empty folder.
    ecrire(utilisateur.filePath(u"autres/kinolux"_s), "un fichier");
    // The choice runs without write access, with the user folder blocked, and its error reaches
    // the caller as text.
    const Variable xdg("XDG_DATA_HOME", utilisateur.filePath(u"autres"_s).toUtf8());
    const QString choisi =
        sansDroitEcriture([this] { return RepertoireDonnees::choisir(programme.path()).dossier; });
    EXPECT_EQ(choisi, u"Erreur : Impossible de créer le dossier « %1 »."_s.arg(
                          utilisateur.filePath(u"autres/kinolux"_s)));
}

} // namespace
