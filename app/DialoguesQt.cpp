/*
 * Shows the program's dialogs with Qt's standard modal boxes: messages, errors, yes/no questions,
 * a one-line text entry, and file and folder choosers. Each method builds its box, runs it to
 * completion and turns the result into a Dialogues answer or a string, an empty string standing
 * for a cancelled entry or choice. File filters written as description and pattern pairs separated
 * by '|' go through filtreQt before they reach QFileDialog.
 */
#include "app/DialoguesQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

void DialoguesQt::message(const QString &titre, const QString &texte)
{
    QMessageBox boite(QMessageBox::NoIcon, titre, texte, QMessageBox::Ok);
    boite.exec();
}

void DialoguesQt::erreur(const QString &texte)
{
    // The title is the application name, which main sets before any box can show, so errors raised
    // before the program is built still carry it.
    QMessageBox boite(QMessageBox::Critical, QApplication::applicationName(), texte,
                      QMessageBox::Ok);
    boite.exec();
}

Dialogues::Reponse DialoguesQt::question(const QString &titre, const QString &texte,
                                         bool avecAnnuler)
{
    QMessageBox boite(QMessageBox::Question, titre, texte,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    boite.setWindowModality(Qt::ApplicationModal);
    boite.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Escape and the window's close answer neither yes nor no: a box of two buttons keeps a
    // hidden "Annuler" for them.
    boite.setEscapeButton(QMessageBox::Cancel);
    if (!avecAnnuler)
        boite.button(QMessageBox::Cancel)->hide();
    // Any result other than Yes or No, the hidden button's included, falls to Annuler.
    switch (boite.exec()) {
    case QMessageBox::Yes:
        return Reponse::Oui;
    case QMessageBox::No:
        return Reponse::Non;
    default:
        return Reponse::Annuler;
    }
}

QString DialoguesQt::saisie(const QString &titre, const QString &invite)
{
    bool ok = false;
    const QString texte =
        QInputDialog::getText(nullptr, titre, invite, QLineEdit::Normal, QString(), &ok);
    // A cancelled entry and an empty one both come back as an empty string.
    return ok ? texte : QString();
}

QString DialoguesQt::filtreQt(const QString &filtre)
{
    // "Description|*.a;*.b|Other|*.c" gives "Description (*.a *.b);;Other (*.c)".
    const QStringList parties = filtre.split(u'|');
    QStringList filtres;
    // Parts are read two at a time, and an odd trailing part has no patterns and is dropped:
    // "Images|*.jpg;*.png|Tous" gives "Images (*.jpg *.png)".
    for (qsizetype i = 0; i + 1 < parties.size(); i += 2) {
        QString motifs = parties.at(i + 1);
        motifs.replace(u';', u' ');
        filtres.append(parties.at(i) + u" ("_s + motifs + u')');
    }
    // A filter without '|' forms no pair and is passed on as it was, so a filter already in Qt's
    // form still works.
    return filtres.isEmpty() ? filtre : filtres.join(u";;"_s);
}

QString DialoguesQt::ouvrirFichier(const QString &titre, const QString &filtre,
                                   const QString &initial)
{
    return QFileDialog::getOpenFileName(nullptr, titre, initial, filtreQt(filtre));
}

QString DialoguesQt::choisirDossier(const QString &titre, const QString &initial)
{
    return QFileDialog::getExistingDirectory(nullptr, titre, initial);
}

QString DialoguesQt::enregistrerFichier(const QString &titre, const QString &filtre,
                                        const QString &initial)
{
    return QFileDialog::getSaveFileName(nullptr, titre, initial, filtreQt(filtre));
}
