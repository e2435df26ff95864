#pragma once

#include "core/customizacao_repository_local.h"
#include "core/stores.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>

class QQmlEngine;
class QJSEngine;

// The process-wide holder of the store's customisation (colours and banner time). Screens
// bind to `AppController.customizacao`; the customisation screen edits that same store, so
// a change shows everywhere at once. The store object never changes: carregar() copies the
// stored values into it.
//
// The kiosk builds one and calls setInstance() before its screens load; QML's `AppController`
// singleton is then that object. Without one (QML tests of single screens), each engine gets a
// fallback with the default customisation.
class AppController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(CustomizacaoStore* customizacao READ customizacao CONSTANT)

public:
    explicit AppController(std::shared_ptr<ICustomizacaoService> service,
                           QObject* parent = nullptr);
    ~AppController() override;

    CustomizacaoStore* customizacao() const { return m_customizacao; }

    // Starts reading the stored customisation without waiting; a failure is printed and
    // the defaults stay.
    Q_INVOKABLE void carregar();
    // The awaitable form of carregar(): a failing read passes on to the caller.
    QCoro::Task<> carregarAsync();
    // Whether the stored customisation has been read (or found absent) since start; until
    // then the store holds the defaults, not what the staff saved.
    bool carregado() const { return m_carregado; }

    static void setInstance(AppController* controller);
    static AppController* instance();
    static AppController* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

private:
    std::shared_ptr<ICustomizacaoService> m_service;
    CustomizacaoStore* m_customizacao;
    bool m_carregado = false;
};
