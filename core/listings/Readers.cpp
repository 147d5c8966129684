/*
 * Turns a listing format into a readable name and into the reader that parses it. Both functions
 * switch over the same enumeration without a default case, so a compiler that checks such switches
 * can point out a format added later and not handled here.
 */
#include "core/listings/Readers.h"

#include "core/listings/CdIndexReader.h"
#include "core/listings/DescriptIonReader.h"
#include "core/listings/FilesBbsReader.h"
#include "core/listings/HeaderlessIndexReader.h"
#include "core/listings/HtmlDirectoryReader.h"
#include "core/listings/LsLrReader.h"
#include "core/listings/NameDescriptionReader.h"
#include "core/listings/SimtelIdxReader.h"

namespace foliot {

std::string_view formatName(ListingFormat format) {
  switch (format) {
    case ListingFormat::StarIndex: return "index file";
    case ListingFormat::HeaderlessIndex: return "index without a header";
    case ListingFormat::CdIndex: return "CD-ROM index";
    case ListingFormat::FilesBbs: return "FILES.BBS file list";
    case ListingFormat::DescriptIon: return "DESCRIPT.ION descriptions";
    case ListingFormat::LsLR: return "ls-lR listing";
    case ListingFormat::SimtelIdx: return "SimTel index";
    case ListingFormat::NameDescription: return "list of names and descriptions";
    case ListingFormat::HtmlDirectory: return "web directory page";
  }
  // Reached only by a value that matches none of the cases above, since each of them returns.
  return "listing";
}

// The caller owns the reader, which is built on the given sink. The result can be null and has to
// be tested before use.
std::unique_ptr<ListingReader> makeListingReader(ListingFormat format, ListingSink& sink) {
  switch (format) {
    case ListingFormat::HeaderlessIndex: return std::make_unique<HeaderlessIndexReader>(sink);
    case ListingFormat::CdIndex: return std::make_unique<CdIndexReader>(sink);
    case ListingFormat::FilesBbs: return std::make_unique<FilesBbsReader>(sink);
    case ListingFormat::DescriptIon: return std::make_unique<DescriptIonReader>(sink);
    case ListingFormat::LsLR: return std::make_unique<LsLrReader>(sink);
    case ListingFormat::SimtelIdx: return std::make_unique<SimtelIdxReader>(sink);
    case ListingFormat::NameDescription: return std::make_unique<NameDescriptionReader>(sink);
    case ListingFormat::HtmlDirectory: return std::make_unique<HtmlDirectoryReader>(sink);
    // Listed so that the switch covers it, though it leads to the null below.
    case ListingFormat::StarIndex: break;
  }
  return nullptr;
}

}  // namespace foliot
