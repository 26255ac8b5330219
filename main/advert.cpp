#include "main/advert.h"

#include "advert_block/advert_block.h"
#include "backdrop/logo.h"
#include "screen/system.h"
#include "text/text.h"

void LoadAdvert() {
  const AdvertFault fault = CheckAdvert(AdvertRoom);
  if (fault != AdvertSound) StopWithAdvertFault(AdvertFaultText(fault));
  StoreTextLines(AdvertLineCount(AdvertRoom), AdvertLine(AdvertRoom, 0));
  LogoPicture = AdvertLogo(AdvertRoom);
}
