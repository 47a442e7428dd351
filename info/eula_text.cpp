// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "info/info_texts.h"
#include "info/text_layout.h"

namespace corvane {

// Builds the licence text as a list of sections and lets composeSections turn it into one string
// with CR LF breaks. Both the EULA window and the corvane-licence-file tool take their text from
// here, so an edit changes what the program shows and what the installer's licence page gets. The
// text is built anew on each call, and no state is kept between calls.
std::string EulaText() {
    // The braces nest as section, list of paragraphs, paragraph, list of lines. String literals
    // that stand side by side without a comma join into one line, so a comma put between two of
    // them would split the sentence with a CR LF. An empty heading, as in the first and last
    // sections, means that the section starts straight with its paragraphs.
    const std::vector<Section> sections = {
        {"",
         {{{"End User License Agreement (EULA)"}},
          {{"Halvorn (the owner) licenses this software, Corvane, to you under this agreement."}},
          {{"BY INSTALLING, COPYING OR USING THE SOFTWARE YOU ACCEPT THIS AGREEMENT. IF YOU DO NOT "
            "ACCEPT IT, DO NOT INSTALL, COPY OR USE THE SOFTWARE."}}}},
        {"SCOPE OF THIS LICENSE",
         {{{"This agreement is the entire agreement between you and the owner about the software. "
            "A "
            "failure to enforce any of its terms is no waiver of them."}},
          {{"The software is freeware/donationware for non-commercial use. Non-profit "
            "organisations and "
            "government bodies may ask the owner for permission to use it; commercial licences are "
            "available on request."}},
          {{"The software is provided as is, without warranty of any kind."}}}},
        {"WARRANTY DISCLAIMERS and LIABILITY LIMITATIONS",
         {{{"The owner's liability is limited to a refund of the price you paid for the software, "
            "if "
            "any. The owner is not liable for any indirect, incidental or consequential damages."}},
          {{"You are not authorised to use the software where a failure of it could cause harm to "
            "people or property."}}}},
        {"DISTRIBUTION",
         {{{"The software may be included on book or magazine media if the owner is informed."}},
          {{"You may give copies to others privately, for non-commercial purposes, free of "
            "charge."}},
          {{"Charging for copies, or bundling the software with other products, without the "
            "owner's "
            "written permission is prohibited. The owner may revoke the rights granted here."}}}},
        {"CONFIDENTIAL PROPERTY",
         {{{"The software is the confidential property of the owner. You may not alter, repackage "
            "or "
            "take apart the software."}}}},
        {"COPYRIGHT and TRADEMARKS",
         {{{"All rights are reserved by the owner and the respective authors."}},
          {{"WinZip is a registered trademark of its maker. Other names are the property of their "
            "owners."}}}},
        {"", {{{std::string(40, '_')}}, {{"Copyright (c) 2026 Halvorn. All rights reserved."}}}},
    };
    // No line break stands at the end of the result; the licence file tool adds its own.
    return composeSections(sections);
}

} // namespace corvane
