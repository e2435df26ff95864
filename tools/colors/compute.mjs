// Computes Tarvio's Material 3 light colour scheme from the brand colour
// and prints it as JSON ({"role": "#rrggbb", ...}) on standard output.
//
//   cd tools/colors && npm install && node compute.mjs > ../../assets/theme/material_light.json
//
// Pinned to @material/material-color-utilities 0.3.0 (0.4.0 does not load
// under Node 20).
import {
  Hct,
  SchemeTonalSpot,
  MaterialDynamicColors,
  hexFromArgb,
} from '@material/material-color-utilities';

const BASE_COLOR = 0xff4237b3; // Tarvio violet
const IS_DARK = false;
const CONTRAST = 0.0;

const ROLES = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground',
  'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer',
  'surfaceContainerHigh', 'surfaceContainerHighest',
  'outline', 'outlineVariant', 'shadow', 'scrim',
  'inverseSurface', 'inverseOnSurface', 'inversePrimary', 'surfaceTint',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
];

const scheme = new SchemeTonalSpot(Hct.fromInt(BASE_COLOR), IS_DARK, CONTRAST);

const out = {};
for (const role of ROLES) {
  const dynamicColor = MaterialDynamicColors[role];
  if (!dynamicColor) continue; // role absent from this library version
  out[role] = hexFromArgb(dynamicColor.getArgb(scheme)).toLowerCase();
}

process.stdout.write(JSON.stringify(out, null, 2) + '\n');
