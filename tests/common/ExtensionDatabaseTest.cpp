/*
 * Checks ExtensionDatabase::StringValueQVR, which turns one SQL field of a QSqlRecord into text.
 * NULL and a name missing from the record give an empty string, numbers give their usual decimal
 * text, and both byte columns are expected to read as the same text as the string column.
 */
#include "common/ExtensionDatabase.h"
#include "tests/support/TestPrinters.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

TEST(ExtensionDatabase, FieldsReadAsText)
{
    {
        // The connection is used inside an inner block so that every QSqlDatabase and QSqlQuery
        // handle is gone before removeDatabase. Qt warns when a connection is removed while still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fields"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("select NULL as n, 42 as i, 2.5 as r, 'Zoë' as t, "
                                              "cast(X'5A6FC3AB' as blob) as b, X'5A6FEB' as latin")));
        ASSERT_TRUE(query.next());
        const QSqlRecord row = query.record();
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("n"))), QString());
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("i"))), QStringLiteral("42"));
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("r"))), QStringLiteral("2.5"));
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("t"))), QStringLiteral("Zoë"));
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("b"))), QStringLiteral("Zoë"));
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("latin"))), QStringLiteral("Zoë"));
        EXPECT_EQ(ExtensionDatabase::StringValueQVR(row.field(QStringLiteral("missing"))), QString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fields"));
}

} // namespace
