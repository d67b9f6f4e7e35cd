#pragma once
// The library-wide error dialog F_Erro and its Translate, the application-wide exception
// handler once DBSync has run. Translate shows the ERP's wording of the raw message (asked of
// KORVA.PKG_ERRO.MENSAGEM_ERRO; the raw message itself when that question fails) in a modal,
// borderless dialog and keeps the raw text for "Copiar informações técnicas". An error of the
// on-line accounting ("CTB_ONLINE") is not shown: its inconsistencies are listed instead
// (TF_ProcessarContabilizacaoInconsistencia) and the accounting state is reset on every path.
#include "ExceptionHandler.h"
#include "db/Database.h"

#include <QDialog>

#include <string>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(korva::db::Database& database, QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;            // background picture
    QLabel* Image2 = nullptr;            // icon
    QPlainTextEdit* Memo1 = nullptr;     // the translated message
    QPushButton* SpeedButton1 = nullptr; // "&OK"
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The raw message of the last exception shown.
    std::string sMensagemTecnica;

    // The exception handler: only the exception's message is read. A database failure of the
    // accounting branch goes on to the caller; the translation's own failure does not.
    void Translate(const std::exception& error);
    // Translate as an exception handler for korva::setExceptionHandler.
    korva::ExceptionHandler handler();

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostraInconsistencias();

    korva::db::Database& database_;
};
