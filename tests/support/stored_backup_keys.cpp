/*
 * Takes a text snapshot of the backed-up settings for tests to compare. It walks
 * backup::keyRules() in order and reads each key twice, once from the platform store and once from
 * SimpleStore.
 */
#include "stored_backup_keys.h"

#include "backup/backup_keys.h"
#include "services/key_value_store.h"
#include "services/simple_store.h"

QStringList storedBackupKeys()
{
    const QString none = QStringLiteral("<none>");
    QStringList lines;
    for (const backup::KeyRule &rule : backup::keyRules()) {
        QString platform = QStringLiteral("<fails>");
        usePlatformStore([&](KeyValueStore &store) {
            // The platform value is read by the rule's type and then turned into text; a true flag
            // becomes 1, a false one 0.
            switch (rule.type) {
            case backup::ValueType::Text:
                platform = store.getString(rule.key).value_or(none);
                break;
            case backup::ValueType::Integer: {
                const auto number = store.getInt(rule.key);
                platform = number ? QString::number(*number) : none;
                break;
            }
            case backup::ValueType::Boolean: {
                const auto flag = store.getBool(rule.key);
                platform = flag ? QString::number(*flag) : none;
                break;
            }
            }
        });
        // The file side is read as text whatever the rule's type.
        lines << rule.key + u'=' + platform + QStringLiteral(" | file=") + SimpleStore::getString(rule.key).value_or(none);
    }
    return lines;
}

