#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>

// One dialog shown by the DialogHost on behalf of Dialogs. The dialog reads what to show
// from here and calls finish() with its result when it has closed (or is destroyed);
// close() asks the dialog to close itself (the progress dialog when its task ends).
class DialogRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by Dialogs")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(bool cancelavel READ cancelavel CONSTANT)
    // false: the dialog leaves the keyboard to the screen under it.
    Q_PROPERTY(bool takesKeyboard READ takesKeyboard CONSTANT)
    // What the dialog binds to: a LoadingDialogController or a ServidorConfigController.
    Q_PROPERTY(QObject* controller READ controller CONSTANT)

public:
    enum Kind {
        Error,           // ErrorDialog
        Success,         // SuccessDialog
        Confirm,         // ConfirmarBottomSheet; result true for the confirm button
        Loading,         // LoadingDialog; closed by close() only
        ServidorConfig,  // ServidorConfigDialog; result true after a tested save
    };
    Q_ENUM(Kind)

    DialogRequest(Kind kind, QString message, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString confirmLabel() const { return m_confirmLabel; }
    void setConfirmLabel(const QString& label) { m_confirmLabel = label; }
    bool cancelavel() const { return m_cancelavel; }
    void setCancelavel(bool value) { m_cancelavel = value; }
    bool takesKeyboard() const { return m_takesKeyboard; }
    void setTakesKeyboard(bool value) { m_takesKeyboard = value; }
    QObject* controller() const { return m_controller; }
    void setController(QObject* controller) { m_controller = controller; }

    bool isFinished() const { return m_finished; }
    QVariant result() const { return m_result; }

    // Only the first call counts. `finished` is emitted from the event loop, so whoever
    // waits resumes after the dialog's own handlers have returned.
    Q_INVOKABLE void finish(const QVariant& result = {});
    void close();

    // The item that had the keyboard when the dialog was asked for.
    void setFocoAnterior(QQuickItem* item) { m_focoAnterior = item; }
    // The dialog (its popup item) starts to close: the keyboard goes back to that item at
    // once, unless it has gone or something else took the keyboard meanwhile.
    Q_INVOKABLE void devolverFoco(QQuickItem* dialogo);

Q_SIGNALS:
    void finished(const QVariant& result);
    void closeRequested();
    // The dialog starts to close and hands the keyboard back (its fade still runs).
    void letGo();

private:
    Kind m_kind;
    QString m_message;
    QString m_confirmLabel;
    bool m_cancelavel = false;
    bool m_takesKeyboard = true;
    QPointer<QObject> m_controller;
    QPointer<QQuickItem> m_focoAnterior;
    bool m_finished = false;
    QVariant m_result;
};
