// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/error.h"
#include "common/message.h"

#include <gtest/gtest.h>

using namespace plataora;

namespace {

TEST(Message, SentenceIsFilledInOnePass)
{
    struct Case {
        Message message;
        std::string english;
    };
    const Case cases[] = {
        {Message("plain 100% as it stands %1"), "plain 100% as it stands %1"},
        {Message(translatable("T", "Cannot open %1: %2"), "a.db", "the file is empty."),
         "Cannot open a.db: the file is empty."},
        // The translation may use an argument twice, or not in order.
        {Message(translatable("T", "%2 before %1, %2 again"), "one", "two"), "two before one, two again"},
        // An argument's own %1 is text, not a place for another argument.
        {Message(translatable("T", "%1 and %2"), "50%1", "x"), "50%1 and x"},
        // A number with no argument, and a lone %, stay as they are.
        {Message(translatable("T", "%1 of %3 at 5% %"), "a"), "a of %3 at 5% %"},
        // Ten and more arguments: %10 is the tenth, not %1 followed by 0.
        {Message(translatable("T", "%10-%1"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "10-1"},
        // A nested sentence is filled in its turn.
        {Message(translatable("T", "Cannot read %1: %2"), "T.DB",
                 Message(translatable("T", "the column %1 is damaged"), "NUME")),
         "Cannot read T.DB: the column NUME is damaged"},
        {Message(fixedLayout("%1\nType: %2"), Message(translatable("T", "no %1"), "x"), "Error"), "no x\nType: Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(c.message.english(), c.english);
    }
}

TEST(Message, ErrorKeepsTheSentenceBesideItsEnglishText)
{
    const Error error(Message(translatable("T", "Cannot open %1"), "Ravelis.db"));
    EXPECT_EQ(error.message(), "Cannot open Ravelis.db");
    EXPECT_STREQ(error.what(), "Cannot open Ravelis.db");
    ASSERT_TRUE(error.text().isSentence());
    EXPECT_STREQ(error.text().sentence().source, "Cannot open %1");
    EXPECT_STREQ(error.text().sentence().context, "T");
    ASSERT_EQ(error.text().arguments().size(), 1u);
    EXPECT_EQ(error.text().arguments()[0].plain(), "Ravelis.db");
    // An engine's words pass through as they are.
    const Error engine(std::string("no such table: x"));
    EXPECT_FALSE(engine.text().isSentence());
    EXPECT_EQ(engine.text().plain(), "no such table: x");
}

} // namespace
