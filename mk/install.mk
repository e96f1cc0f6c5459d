# make install / make uninstall, and pkg-config for the install test.
#
#   make install [PREFIX=/usr/local] [DESTDIR=]   build, then install
#   make install-built ...                        install what $(BUILD) holds, without building
#   make uninstall [PREFIX=...] [DESTDIR=...]     remove exactly what was installed
#
# The install writes share/kestrane-monitor/install-manifest.txt under the
# prefix: the files it installed and the directories it created. uninstall
# removes those files, then those directories if they are empty.
PREFIX  ?= /usr/local
DESTDIR ?=
KESTRANE_MANIFEST := share/kestrane-monitor/install-manifest.txt

.PHONY: install install-built uninstall deps-install

# The install test builds against the installed files through pkg-config.
deps: deps-install
deps-install:
	@scripts/ensure-deps.sh pkgconf

install: build
	@$(MAKE) install-built

install-built:
	@DESTDIR='$(DESTDIR)' cmake --install '$(BUILD)' --prefix '$(PREFIX)'

uninstall:
	@root='$(DESTDIR)$(PREFIX)'; list="$$root/$(KESTRANE_MANIFEST)"; \
	if [ ! -f "$$list" ]; then \
	  echo "Nothing to uninstall: $$list does not exist"; exit 1; \
	fi; \
	status=0; \
	while IFS= read -r entry; do \
	  case $$entry in \
	    ''|/*|../*|*/../*) echo "Skipped unsafe manifest entry: $$entry"; status=1 ;; \
	    */) if rmdir "$$root/$$entry" 2>/dev/null; then echo "-- Removed: $$root/$$entry"; \
	        elif [ -d "$$root/$$entry" ]; then echo "-- Kept (not empty): $$root/$$entry"; fi ;; \
	    *) if [ -e "$$root/$$entry" ] || [ -L "$$root/$$entry" ]; then \
	         rm -f "$$root/$$entry" && echo "-- Removed: $$root/$$entry" || status=1; \
	       fi ;; \
	  esac; \
	done < "$$list"; \
	exit $$status
