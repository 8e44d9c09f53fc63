// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The captions of the main window as the design words them: kept word for
// word and untranslated, whatever language the program speaks.

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <string_view>

namespace plataora::test {

/// A control by its designer name, and the caption the design gives it.
struct DesignedCaption {
    const char* name;
    const char* caption;
};

inline constexpr DesignedCaption kDesignedCaptions[] = {
    {"Label1", "Ore NEALOCATE PE PERSOANE"},
    {"Label2", "Situatie Centralizatoare PLATA CU ORA"},
    {"Label3", "AR TREBUI SA NU FIE"},
    {"Label4", "daca sunt asigurati-va ca e bine asa"},
    {"BitBtn1", "Actualizeaza Raportarea"},
    {"BitBtn2", "Exporta in EXCEL"},
    {"BitBtn3", "&Close"},
};

/// The designed caption of the control named `name`; empty for one without a caption (a grid).
inline QString designedCaption(std::string_view name)
{
    for (const DesignedCaption& designed : kDesignedCaptions)
        if (name == designed.name)
            return QString::fromLatin1(designed.caption);
    return {};
}

/// Fails the test where a control of `window` is missing or its caption is not the design's.
inline void expectDesignedCaptions(const QWidget& window)
{
    for (const DesignedCaption& designed : kDesignedCaptions) {
        SCOPED_TRACE(designed.name);
        const QString name = QString::fromLatin1(designed.name);
        if (const auto* label = window.findChild<QLabel*>(name)) {
            EXPECT_EQ(label->text().toStdString(), designed.caption);
        } else if (const auto* button = window.findChild<QPushButton*>(name)) {
            EXPECT_EQ(button->text().toStdString(), designed.caption);
        } else {
            ADD_FAILURE() << "no label or button " << designed.name;
        }
    }
}

} // namespace plataora::test
