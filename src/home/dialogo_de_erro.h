#pragma once

#include "ui/idialogs.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

// The price-check screen's error dialog. A price checker has nobody standing at it: the
// dialog goes by itself, and the scanner keeps typing under it (its Enter closes it and
// looks the code up). Each dialog belongs to a lookup, and only the answer to a later
// lookup closes it.
class DialogoDeErro : public QObject {
    Q_OBJECT
public:
    DialogoDeErro(std::shared_ptr<IDialogs> dialogs, int fecharAposMs, QObject* parent = nullptr);

    bool aberto() const { return m_aberto != nullptr; }
    // Shows the failure of lookup `consulta`, closing any dialog open before; completes
    // once this one has closed.
    QCoro::Task<> mostrar(QString texto, QString pilha, quint64 consulta);
    void fechar();
    // The answer to lookup `consulta` is out: the dialog of an earlier lookup gives way.
    void cederA(quint64 consulta);

Q_SIGNALS:
    void abertoChanged();

private:
    std::shared_ptr<IDialogs> m_dialogs;
    int m_fecharAposMs;
    std::shared_ptr<DialogCloser> m_aberto;
    quint64 m_consulta = 0;  // the lookup the open dialog belongs to
};
